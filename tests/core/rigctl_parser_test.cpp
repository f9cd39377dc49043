// The rigctl parser: each kind of line a client sends, what it asks, in which form; the bounds.
#include "ptt/rigctl_parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>

#include "ptt/rigctl_tokens.h"
#include "rigctl_fixtures.h"

namespace tavilo {
namespace {

using test::shown;

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

std::string describe(const RigCommand& c) {
  using namespace rigcmd;
  return std::visit(
      Overloaded{
          [](const GetFreq&) -> std::string { return "get_freq"; },
          [](const SetFreq& s) -> std::string { return "set_freq " + std::to_string(s.hz); },
          [](const GetMode&) -> std::string { return "get_mode"; },
          [](const SetMode& s) -> std::string {
            return "set_mode " + std::string(rigModeName(s.mode)) + " " + std::to_string(s.passbandHz);
          },
          [](const GetVfo&) -> std::string { return "get_vfo"; },
          [](const SetVfo& s) -> std::string { return "set_vfo " + std::string(vfoName(s.vfo)); },
          [](const GetPtt&) -> std::string { return "get_ptt"; },
          [](const SetPtt& s) -> std::string { return "set_ptt " + std::to_string(s.value); },
          [](const GetSplitVfo&) -> std::string { return "get_split_vfo"; },
          [](const SetSplitVfo& s) -> std::string {
            return "set_split_vfo " + std::to_string(s.split) + " " + std::string(vfoName(s.txVfo));
          },
          [](const GetPowerstat&) -> std::string { return "get_powerstat"; },
          [](const ChkVfo&) -> std::string { return "chk_vfo"; },
          [](const DumpState&) -> std::string { return "dump_state"; },
          [](const GetLockMode&) -> std::string { return "get_lock_mode"; },
          [](const Quit&) -> std::string { return "quit"; },
          [](const Refused& r) -> std::string { return "refused " + std::to_string(static_cast<int>(r.error)); },
      },
      c);
}

// "command [form] [| header]" for each request, joined by " ; ".
std::string describe(const std::vector<RigRequest>& requests) {
  std::string out;
  for (const auto& r : requests) {
    if (!out.empty()) out += " ; ";
    out += describe(r.command);
    if (r.form.extended)
      out += r.form.separator == '\n' ? std::string(" [+]") : " [" + std::string(1, r.form.separator) + "]";
    if (!r.header.empty()) out += " | " + r.header;
  }
  return out;
}

struct LineCase {
  std::string line;
  std::string expected;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << shown(c.line); }

class RigctlLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(RigctlLine, Reads) { EXPECT_EQ(describe(parseRigctlLine(GetParam().line)), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    ShortCommands, RigctlLine,
    ::testing::Values(
        LineCase{"f", "get_freq | get_freq:"}, LineCase{"F 7074000", "set_freq 7074000 | set_freq: 7074000"},
        LineCase{"F 7074000.000000", "set_freq 7074000 | set_freq: 7074000.000000"},
        LineCase{"F 7074000.5", "set_freq 7074001 | set_freq: 7074000.5"},
        LineCase{"F 7.074e6", "set_freq 7074000 | set_freq: 7.074e6"},
        LineCase{"F  14074000", "set_freq 14074000 | set_freq: 14074000"}, LineCase{"m", "get_mode | get_mode:"},
        LineCase{"M USB 2400", "set_mode USB 2400 | set_mode: USB 2400"},
        LineCase{"M CW -1", "set_mode CW -1 | set_mode: CW -1"},
        LineCase{"M PKTUSB 0", "set_mode PKTUSB 0 | set_mode: PKTUSB 0"}, LineCase{"v", "get_vfo | get_vfo:"},
        LineCase{"V VFOB", "set_vfo VFOB | set_vfo: VFOB"}, LineCase{"t", "get_ptt | get_ptt:"},
        LineCase{"T 1", "set_ptt 1 | set_ptt: 1"}, LineCase{"T 0", "set_ptt 0 | set_ptt: 0"},
        LineCase{"T 3", "set_ptt 3 | set_ptt: 3"}, LineCase{"s", "get_split_vfo | get_split_vfo:"},
        LineCase{"S 1 VFOB", "set_split_vfo 1 VFOB | set_split_vfo: 1 VFOB"}, LineCase{"q", "quit"},
        LineCase{"Q", "quit"}, LineCase{"q f", "quit"}));

INSTANTIATE_TEST_SUITE_P(
    LongCommands, RigctlLine,
    ::testing::Values(LineCase{"\\get_freq", "get_freq | get_freq:"}, LineCase{"\\set_ptt 1", "set_ptt 1 | set_ptt: 1"},
                      LineCase{"\\set_mode LSB 1800", "set_mode LSB 1800 | set_mode: LSB 1800"},
                      LineCase{"\\set_split_vfo 0 VFOA", "set_split_vfo 0 VFOA | set_split_vfo: 0 VFOA"},
                      LineCase{"\\chk_vfo", "chk_vfo | chk_vfo:"}, LineCase{"\\dump_state", "dump_state | dump_state:"},
                      LineCase{"\\get_powerstat", "get_powerstat | get_powerstat:"},
                      LineCase{"\\get_lock_mode", "get_lock_mode | get_lock_mode:"},
                      // Known to the protocol, not done here: refused, its arguments read past.
                      LineCase{"\\send_dtmf 1 f", "refused -11 | send_dtmf: 1 ; get_freq | get_freq:"},
                      LineCase{"\\get_rptr_shift", "refused -11 | get_rptr_shift:"},
                      LineCase{"\\send_morse CQ CQ DE", "refused -11 | send_morse: CQ CQ DE"},
                      LineCase{"\\power2mW 0.5 14074000 USB", "refused -11 | power2mW: 0.5 14074000 USB"},
                      LineCase{"j", "refused -11 | get_rit:"},
                      LineCase{"L KEYSPD 20 f", "refused -11 | set_level: KEYSPD 20 ; get_freq | get_freq:"}));

INSTANTIATE_TEST_SUITE_P(
    ReplyForms, RigctlLine,
    ::testing::Values(LineCase{"+f", "get_freq [+] | get_freq:"}, LineCase{";f", "get_freq [;] | get_freq:"},
                      LineCase{"|m", "get_mode [|] | get_mode:"},
                      LineCase{",M USB 2400", "set_mode USB 2400 [,] | set_mode: USB 2400"},
                      LineCase{"+\\get_freq", "get_freq [+] | get_freq:"}, LineCase{"*f", "get_freq [*] | get_freq:"},
                      LineCase{"~T 1", "set_ptt 1 [~] | set_ptt: 1"}, LineCase{"+ f", "get_freq [+] | get_freq:"},
                      // The form belongs to each command: "+fm" asks f extended, m plain.
                      LineCase{"+fm", "get_freq [+] | get_freq: ; get_mode | get_mode:"},
                      LineCase{"f;m", "get_freq | get_freq: ; get_mode [;] | get_mode:"},
                      LineCase{"+f ;m", "get_freq [+] | get_freq: ; get_mode [;] | get_mode:"}, LineCase{"+", ""},
                      LineCase{"; ", ""},
                      // '?', '_' and '#' are not forms ('#' starts a comment); '(' is not one to rigctld either.
                      LineCase{"?f", "refused -11"}, LineCase{"(f", "refused -11"},
                      LineCase{"_", "refused -11 | get_info:"}));

INSTANTIATE_TEST_SUITE_P(
    SeveralOnALine, RigctlLine,
    ::testing::Values(LineCase{"ff", "get_freq | get_freq: ; get_freq | get_freq:"},
                      LineCase{"f m v", "get_freq | get_freq: ; get_mode | get_mode: ; get_vfo | get_vfo:"},
                      LineCase{"F 7074000 m", "set_freq 7074000 | set_freq: 7074000 ; get_mode | get_mode:"},
                      LineCase{"\\get_freq \\get_mode", "get_freq | get_freq: ; get_mode | get_mode:"},
                      LineCase{"f\tm\r", "get_freq | get_freq: ; get_mode | get_mode:"},
                      LineCase{"f\rm", "get_freq | get_freq: ; get_mode | get_mode:"},
                      // A bad argument refuses that command alone.
                      LineCase{"F abc f", "refused -1 | set_freq: abc ; get_freq | get_freq:"},
                      LineCase{"f #m", "get_freq | get_freq:"}, LineCase{"f#m", "get_freq | get_freq:"},
                      LineCase{"#f", ""}, LineCase{"", ""}, LineCase{" \t\r", ""},
                      // An unknown command ends the line: its arguments cannot be told from commands.
                      LineCase{"\\foo f", "refused -11"}, LineCase{"f \\foo f", "get_freq | get_freq: ; refused -11"}));

INSTANTIATE_TEST_SUITE_P(
    BadArguments, RigctlLine,
    ::testing::Values(
        LineCase{"F abc", "refused -1 | set_freq: abc"}, LineCase{"F -1", "refused -1 | set_freq: -1"},
        LineCase{"F +7074000", "refused -1 | set_freq: +7074000"}, LineCase{"F .5", "refused -1 | set_freq: .5"},
        LineCase{"F inf", "refused -1 | set_freq: inf"}, LineCase{"F nan", "refused -1 | set_freq: nan"},
        LineCase{"F 1e12", "refused -1 | set_freq: 1e12"}, LineCase{"F 7074000x", "refused -1 | set_freq: 7074000x"},
        LineCase{"F 99999999999", "set_freq 99999999999 | set_freq: 99999999999"},
        LineCase{"M usb 2400", "refused -1 | set_mode: usb 2400"},
        LineCase{"M USB abc", "refused -1 | set_mode: USB abc"}, LineCase{"M USB -2", "refused -1 | set_mode: USB -2"},
        LineCase{"M XYZ 0", "refused -1 | set_mode: XYZ 0"}, LineCase{"V vfoa", "refused -1 | set_vfo: vfoa"},
        LineCase{"V Main", "refused -1 | set_vfo: Main"}, LineCase{"V VFOC", "refused -1 | set_vfo: VFOC"},
        LineCase{"T 4", "refused -1 | set_ptt: 4"}, LineCase{"T x", "refused -1 | set_ptt: x"},
        LineCase{"T -1", "refused -1 | set_ptt: -1"}, LineCase{"T +1", "refused -1 | set_ptt: +1"},
        LineCase{"T 1.0", "refused -1 | set_ptt: 1.0"}, LineCase{"S 2 VFOB", "refused -1 | set_split_vfo: 2 VFOB"},
        // Missing arguments: answered now; rigctld would wait for them on the next line.
        LineCase{"T", "refused -1 | set_ptt:"}, LineCase{"M USB", "refused -1 | set_mode: USB"},
        LineCase{"S 1", "refused -1 | set_split_vfo: 1"}, LineCase{"\\set_freq", "refused -1 | set_freq:"}));

INSTANTIATE_TEST_SUITE_P(
    NotCommands, RigctlLine,
    ::testing::Values(LineCase{"\\foo", "refused -11"}, LineCase{"+\\foo", "refused -11 [+]"},
                      LineCase{"\\SET_FREQ 7074000", "refused -11"}, LineCase{"\\get_freqx", "refused -11"},
                      LineCase{"\\get_freq\\get_mode", "refused -11"}, LineCase{"\\", "refused -11"},
                      LineCase{"\\quit", "refused -11"}, LineCase{"y", "refused -11 | get_ant:"},
                      LineCase{"y 1 f", "refused -11 | get_ant: 1 ; get_freq | get_freq:"},
                      LineCase{"k", "refused -11"},
                      // A byte no command is made of refuses the whole line, so noise carries no command.
                      LineCase{std::string("\x01", 1), "refused -11"}, LineCase{"\xff\xfe", "refused -11"},
                      LineCase{std::string("\0f", 2), "refused -11"}, LineCase{std::string("T 1\0", 4), "refused -11"},
                      LineCase{"f \x7f", "refused -11"}, LineCase{"T 1 \x80", "refused -11"}));

TEST(RigctlLineReader, CommandsArriveWholeWhateverTheReadsSplit) {
  const std::string stream = "f\n+T 1\r\nM USB 2400\n\\get_powerstat\n";
  for (std::size_t chunk = 1; chunk <= stream.size(); ++chunk) {
    RigctlLineReader reader;
    std::vector<RigRequest> out;
    for (std::size_t i = 0; i < stream.size(); i += chunk) reader.feed(std::string_view(stream).substr(i, chunk), out);
    EXPECT_EQ(describe(out),
              "get_freq | get_freq: ; set_ptt 1 [+] | set_ptt: 1 ; set_mode USB 2400 | set_mode: USB 2400 ; "
              "get_powerstat | get_powerstat:")
        << chunk;
    EXPECT_EQ(reader.pendingBytes(), 0u);
  }
}

TEST(RigctlLineReader, AnUnfinishedLineWaitsForItsNewline) {
  RigctlLineReader reader;
  std::vector<RigRequest> out;
  reader.feed("T 1", out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(reader.pendingBytes(), 3u);
  EXPECT_TRUE(reader.midLine());
  reader.feed("\n", out);
  EXPECT_EQ(describe(out), "set_ptt 1 | set_ptt: 1");
  EXPECT_FALSE(reader.midLine());
}

TEST(RigctlLineReader, ALineAtTheLimitIsRead) {
  RigctlLineReader reader;
  std::vector<RigRequest> out;
  std::string line = "f" + std::string(kRigctlMaxLine - 1, ' ');
  reader.feed(line + "\n", out);
  EXPECT_EQ(describe(out), "get_freq | get_freq:");
}

TEST(RigctlLineReader, ALineOverTheLimitIsRefusedOnceAtOnceAndNotKept) {
  RigctlLineReader reader;
  std::vector<RigRequest> out;
  // "T 1" at its end must not key anything: the whole line goes.
  reader.feed(std::string(kRigctlMaxLine, ' '), out);
  EXPECT_TRUE(out.empty());
  reader.feed(" ", out);
  EXPECT_EQ(describe(out), "refused -1");
  EXPECT_EQ(reader.pendingBytes(), 0u);
  for (int i = 0; i < 1000; ++i) reader.feed(std::string(4096, 'x'), out);
  EXPECT_EQ(reader.pendingBytes(), 0u);
  EXPECT_TRUE(reader.midLine()) << "nothing kept, and still inside the line";
  reader.feed(" T 1\nf\n", out);
  EXPECT_EQ(describe(out), "refused -1 ; get_freq | get_freq:");
  EXPECT_FALSE(reader.midLine());
}

TEST(RigctlLineReader, ReadsOnAfterNoise) {
  RigctlLineReader reader;
  std::vector<RigRequest> out;
  reader.feed(std::string("\x00\xff T 1\n", 7) + "t\n", out);
  EXPECT_EQ(describe(out), "refused -11 ; get_ptt | get_ptt:");
}

}  // namespace
}  // namespace tavilo
