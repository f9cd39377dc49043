// The rigctl replies: each form of each command's answer, errors, the answers that need no radio, and
// the capabilities' layout against rigctld's own.
#include "ptt/rigctl_reply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ptt/rigctl_client.h"
#include "ptt/rigctl_parser.h"
#include "ptt/rigctl_tokens.h"
#include "rigctl_fixtures.h"

namespace tavilo {
namespace {

using test::shown;

RigRequest request(const std::string& line) {
  const auto r = parseRigctlLine(line);
  EXPECT_EQ(r.size(), 1u) << line;
  return r.empty() ? RigRequest{rigcmd::Refused{}, {}, {}} : r.front();
}

struct ReplyCase {
  std::string line;
  RigResult result;
  std::string expected;
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << shown(c.line) << " -> " << shown(c.expected); }

class RigctlReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(RigctlReply, Formats) {
  EXPECT_EQ(formatRigReply(request(GetParam().line), GetParam().result), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Plain, RigctlReply,
                         ::testing::Values(ReplyCase{"f", rigans::Frequency{7074000}, "7074000\n"},
                                           ReplyCase{"f", rigans::Frequency{99999999999}, "99999999999\n"},
                                           ReplyCase{"F 7074000", rigans::Done{}, "RPRT 0\n"},
                                           ReplyCase{"m", rigans::Mode{RigMode::USB, 2400}, "USB\n2400\n"},
                                           ReplyCase{"m", rigans::Mode{RigMode::RTTYR, 0}, "RTTYR\n0\n"},
                                           ReplyCase{"M CW 500", rigans::Done{}, "RPRT 0\n"},
                                           ReplyCase{"v", rigans::CurrentVfo{Vfo::B}, "VFOB\n"},
                                           ReplyCase{"V VFOA", rigans::Done{}, "RPRT 0\n"},
                                           ReplyCase{"t", rigans::Ptt{true}, "1\n"},
                                           ReplyCase{"t", rigans::Ptt{false}, "0\n"},
                                           ReplyCase{"T 1", rigans::Done{}, "RPRT 0\n"},
                                           ReplyCase{"s", rigans::Split{true, Vfo::B}, "1\nVFOB\n"},
                                           ReplyCase{"S 0 VFOA", rigans::Done{}, "RPRT 0\n"},
                                           ReplyCase{"\\get_powerstat", rigans::Power{true}, "1\n"},
                                           ReplyCase{"\\get_powerstat", rigans::Power{false}, "0\n"}));

INSTANTIATE_TEST_SUITE_P(
    Extended, RigctlReply,
    ::testing::Values(ReplyCase{"+f", rigans::Frequency{7074000}, "get_freq:\nFrequency: 7074000\nRPRT 0\n"},
                      ReplyCase{";f", rigans::Frequency{7074000}, "get_freq:;Frequency: 7074000;RPRT 0\n"},
                      ReplyCase{"+F 7074000.000000", rigans::Done{}, "set_freq: 7074000.000000\nRPRT 0\n"},
                      ReplyCase{"|m", rigans::Mode{RigMode::USB, 2400}, "get_mode:|Mode: USB|Passband: 2400|RPRT 0\n"},
                      ReplyCase{",M USB 2400", rigans::Done{}, "set_mode: USB 2400,RPRT 0\n"},
                      ReplyCase{"+v", rigans::CurrentVfo{Vfo::A}, "get_vfo:\nVFO: VFOA\nRPRT 0\n"},
                      ReplyCase{"+t", rigans::Ptt{true}, "get_ptt:\nPTT: 1\nRPRT 0\n"},
                      ReplyCase{";T 0", rigans::Done{}, "set_ptt: 0;RPRT 0\n"},
                      ReplyCase{"|s", rigans::Split{false, Vfo::A}, "get_split_vfo:|Split: 0|TX VFO: VFOA|RPRT 0\n"},
                      ReplyCase{"+\\get_powerstat", rigans::Power{true}, "get_powerstat:\nPower Status: 1\nRPRT 0\n"},
                      ReplyCase{";\\get_powerstat", rigans::Power{true}, "get_powerstat:;Power Status: 1;RPRT 0\n"}));

INSTANTIATE_TEST_SUITE_P(Errors, RigctlReply,
                         ::testing::Values(ReplyCase{"f", RigError::Timeout, "RPRT -5\n"},
                                           ReplyCase{"T 1", RigError::Timeout, "RPRT -5\n"},
                                           ReplyCase{"+f", RigError::Timeout, "get_freq:\nRPRT -5\n"},
                                           ReplyCase{";M USB 2400", RigError::Rejected, "set_mode: USB 2400;RPRT -9\n"},
                                           ReplyCase{"s", RigError::NotAvailable, "RPRT -11\n"},
                                           ReplyCase{"\\get_powerstat", RigError::IoError, "RPRT -6\n"},
                                           // A result that answers another question is never passed on as a value.
                                           ReplyCase{"f", rigans::Mode{RigMode::USB, 2400}, "RPRT -7\n"},
                                           ReplyCase{"m", rigans::Frequency{7074000}, "RPRT -7\n"},
                                           ReplyCase{"+t", rigans::Done{}, "get_ptt:\nRPRT -7\n"},
                                           ReplyCase{"T 1", rigans::Ptt{true}, "RPRT -7\n"},
                                           // A refused command keeps its refusal whatever result is handed in.
                                           ReplyCase{"T 4", rigans::Done{}, "RPRT -1\n"},
                                           ReplyCase{"+T 4", rigans::Done{}, "set_ptt: 4\nRPRT -1\n"}));

struct LocalCase {
  std::string line;
  std::optional<std::string> expected;
};

void PrintTo(const LocalCase& c, std::ostream* os) { *os << shown(c.line); }

class RigctlWithoutRadio : public ::testing::TestWithParam<LocalCase> {};

TEST_P(RigctlWithoutRadio, Answers) {
  EXPECT_EQ(rigReplyWithoutRadio(request(GetParam().line), RigCapabilities{}, true), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RigctlWithoutRadio,
    ::testing::Values(LocalCase{"\\chk_vfo", "0\n"}, LocalCase{"+\\chk_vfo", "ChkVFO: 0\n"},
                      LocalCase{";\\chk_vfo", "ChkVFO: 0\n"}, LocalCase{"\\get_lock_mode", "0\n"},
                      LocalCase{"+\\get_lock_mode", "get_lock_mode:\nLocked: 0\nRPRT 0\n"},
                      LocalCase{"|\\get_lock_mode", "get_lock_mode:|Locked: 0|RPRT 0\n"}, LocalCase{"q", "RPRT 0\n"},
                      LocalCase{"+q", "RPRT 0\n"}, LocalCase{"\\foo", "RPRT -11\n"}, LocalCase{"+\\foo", "RPRT -11\n"},
                      LocalCase{"+\\get_ts", "get_ts:\nRPRT -11\n"},
                      LocalCase{";\\send_dtmf 1", "send_dtmf: 1;RPRT -11\n"}, LocalCase{"T 4", "RPRT -1\n"},
                      // Outside the capabilities: refused before the radio hears of it.
                      LocalCase{"F 29999", "RPRT -1\n"}, LocalCase{"F 60000001", "RPRT -1\n"},
                      LocalCase{"+F 0", "set_freq: 0\nRPRT -1\n"}, LocalCase{"F 30000", std::nullopt},
                      LocalCase{"F 60000000", std::nullopt}, LocalCase{"M PKTUSB 0", "RPRT -1\n"},
                      LocalCase{"M WFM 0", "RPRT -1\n"}, LocalCase{"M RTTYR 0", std::nullopt},
                      // Everything the radio must answer.
                      LocalCase{"f", std::nullopt}, LocalCase{"m", std::nullopt}, LocalCase{"v", std::nullopt},
                      LocalCase{"V VFOB", std::nullopt}, LocalCase{"t", std::nullopt}, LocalCase{"T 1", std::nullopt},
                      LocalCase{"T 0", std::nullopt}, LocalCase{"s", std::nullopt}, LocalCase{"S 1 VFOB", std::nullopt},
                      LocalCase{"\\get_powerstat", std::nullopt}));

TEST(RigctlWithoutRadio, SplitIsNotAvailableOnARadioWithoutIt) {
  RigCapabilities noSplit;
  noSplit.split = false;
  EXPECT_EQ(rigReplyWithoutRadio(request("S 1 VFOB"), noSplit, true), "RPRT -11\n");
  EXPECT_EQ(rigReplyWithoutRadio(request("S 0 VFOA"), noSplit, true), std::nullopt);  // leaving split is always asked
}

TEST(RigctlWithoutRadio, OnlyQuitEndsTheSession) {
  EXPECT_TRUE(endsRigSession(request("q")));
  EXPECT_TRUE(endsRigSession(request("Q")));
  for (const auto* line : {"f", "T 0", "\\dump_state", "\\foo", "T 4"})
    EXPECT_FALSE(endsRigSession(request(line))) << line;
}

// The capabilities' layout, section by section, as the NET rigctl client reads it. The checker is
// first held against rigctld's own reply, so that it cannot pass a layout rigctld does not have.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::size_t fields(const std::string& line) {
  std::istringstream in(line);
  std::size_t n = 0;
  for (std::string w; in >> w;) ++n;
  return n;
}

bool hexWord(const std::string& w) { return w.size() > 2 && w.rfind("0x", 0) == 0; }

// Empty when the text has the layout, else the first line that does not fit and why.
std::string layoutFault(const std::string& text) {
  const auto l = lines(text);
  std::size_t i = 0;
  const auto at = [&](const std::string& why) { return "line " + std::to_string(i + 1) + ": " + why; };
  if (text.empty() || text.back() != '\n') return "no final newline";
  for (int n = 0; n < 3; ++n, ++i) {
    if (i >= l.size() || fields(l[i]) != 1) return at("protocol, model and region: one number each");
  }
  for (int section = 0; section < 2; ++section) {  // receive, then transmit ranges
    bool any = false;
    for (; i < l.size() && l[i] != "0 0 0 0 0 0 0"; ++i, any = true) {
      std::istringstream in(l[i]);
      std::string lo, hi, modes, low, high, vfo, ant;
      if (!(in >> lo >> hi >> modes >> low >> high >> vfo >> ant) || fields(l[i]) != 7 || !hexWord(modes) ||
          !hexWord(vfo) || !hexWord(ant) || std::stod(lo) > std::stod(hi)) {
        return at("a range: start end modes low-power high-power vfos antennas");
      }
    }
    if (!any || i >= l.size()) return at("a range list without ranges or its end");
    ++i;
  }
  for (int section = 0; section < 2; ++section) {  // tuning steps, then filters
    bool any = false;
    for (; i < l.size() && l[i] != "0 0"; ++i, any = true) {
      std::istringstream in(l[i]);
      std::string modes, value;
      if (!(in >> modes >> value) || fields(l[i]) != 2 || !hexWord(modes)) return at("a step or filter: modes value");
    }
    if (!any || i >= l.size()) return at("a step or filter list without entries or its end");
    ++i;
  }
  for (int n = 0; n < 4; ++n, ++i) {
    if (i >= l.size() || fields(l[i]) != 1) return at("RIT, XIT, IF shift, announcements: one number each");
  }
  i += 2;  // preamplifier and attenuator lists: numbers, or nothing
  for (int n = 0; n < 6; ++n, ++i) {
    if (i >= l.size() || fields(l[i]) != 1 || !hexWord(l[i])) return at("function, level and parameter masks");
  }
  if (i == l.size()) return {};  // the layout for a client that has not sent \chk_vfo
  for (; i < l.size() && l[i] != "done"; ++i) {
    if (l[i].find('=') == std::string::npos || l[i].find('=') == 0) return at("key=value");
  }
  if (i + 1 != l.size()) return at("\"done\", last");
  return {};
}

// rigctld's reply without the keys, then with them (after "\chk_vfo"), without the header and
// "RPRT 0" of the extended form.
std::vector<std::string> rigctldsDumpStates() {
  const auto recording = test::readRigctlRecording(test::rigctlFixture("dummy_dump_state.txt"));
  std::vector<std::string> out;
  for (const auto& e : recording.exchanges) {
    auto text = e.rigctld;
    if (e.sent == "\\chk_vfo\n\\dump_state\n") text = text.substr(2);  // "0\n", the answer to \chk_vfo
    if (e.sent == "+\\dump_state\n") text = text.substr(12, text.size() - 12 - 7);
    out.push_back(text);
  }
  return out;
}

TEST(RigctlCapabilities, RigctldsOwnRepliesHaveTheLayout) {
  const auto texts = rigctldsDumpStates();
  ASSERT_EQ(texts.size(), 3u);
  for (const auto& t : texts) EXPECT_EQ(layoutFault(t), "") << t;
  EXPECT_EQ(texts[0].find("done"), std::string::npos);
  EXPECT_NE(texts[1].find("\ndone\n"), std::string::npos);
  EXPECT_NE(layoutFault("1\n1\n0\n0 0 0 0 0 0 0\ndone\n"), "");         // the checker refuses a text without ranges
  EXPECT_NE(layoutFault(texts[1].substr(0, texts[1].size() - 5)), "");  // and the keys without "done"
}

TEST(RigctlCapabilities, OursHaveTheLayoutWithAndWithoutTheKeys) {
  const auto bare = formatDumpState(RigCapabilities{}, false);
  EXPECT_EQ(layoutFault(bare), "");
  EXPECT_EQ(bare.find('='), std::string::npos);
}

TEST(RigctlCapabilities, OursHaveTheLayoutAndSayWhatThisProgramDoes) {
  const auto text = formatDumpState(RigCapabilities{}, true);
  EXPECT_EQ(layoutFault(text), "");
  const auto l = lines(text);
  EXPECT_EQ(l[3], "30000.000000 60000000.000000 0x1bf -1 -1 0x3 0x0");  // receive, the Kenwood modes, VFO A and B
  EXPECT_EQ(l[5], "1800000.000000 54000000.000000 0x1bf -1 -1 0x3 0x0");
  for (const auto* kv : {"ptt_type=0x1", "targetable_vfo=0x0", "has_set_vfo=1", "has_get_vfo=1", "has_set_freq=1",
                         "has_get_freq=1", "vfo_ops=0x0"}) {
    EXPECT_NE(std::find(l.begin(), l.end(), kv), l.end()) << kv;
  }
}

TEST(RigctlCapabilities, FollowTheRadiosCapabilities) {
  RigCapabilities caps;
  caps.receive = {100'000, 450'000'000};
  caps.modes = rigModeBit(RigMode::USB) | rigModeBit(RigMode::LSB);
  const auto text = formatDumpState(caps, true);
  EXPECT_EQ(layoutFault(text), "");
  EXPECT_EQ(lines(text)[3], "100000.000000 450000000.000000 0xc -1 -1 0x3 0x0");
}

TEST(RigctlCapabilities, TheExtendedFormFramesThemWithItsHeaderAndRprt) {
  const auto reply = rigReplyWithoutRadio(request("+\\dump_state"), RigCapabilities{}, true);
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, "dump_state:\n" + formatDumpState(RigCapabilities{}, true) + "RPRT 0\n");
}

TEST(RigctlClient, SendsTheKeysOnlyToAClientThatCheckedItsVfoFirst) {
  RigctlClient before;
  const auto early = before.feed("\\dump_state\n");
  ASSERT_EQ(early.size(), 1u);
  EXPECT_EQ(before.replyWithoutRadio(early[0]), formatDumpState(RigCapabilities{}, false));

  RigctlClient client;
  const auto requests = client.feed("\\chk_vfo\n\\dump_state\n");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(client.replyWithoutRadio(requests[0]), "0\n");
  EXPECT_EQ(client.replyWithoutRadio(requests[1]), formatDumpState(RigCapabilities{}, true));
  // Another client that has not checked is not told the keys.
  EXPECT_EQ(before.replyWithoutRadio(early[0]), formatDumpState(RigCapabilities{}, false));
}

TEST(RigctlTokens, EveryModeReadsBackAndHasItsOwnBit) {
  std::uint32_t seen = 0;
  for (int i = 0; i <= static_cast<int>(RigMode::DSB); ++i) {
    const auto m = static_cast<RigMode>(i);
    EXPECT_EQ(rigModeFromName(rigModeName(m)), m);
    EXPECT_EQ(seen & rigModeBit(m), 0u);
    seen |= rigModeBit(m);
  }
  // The bits the NET client reads: observed by offering each one alone and asking the client for its
  // modes ("M ?"): 0x1 AM, 0x2 CW, 0x4 USB, 0x8 LSB, ..., 0x800 PKTUSB, 0x80000 DSB.
  EXPECT_EQ(rigModeBit(RigMode::AM), 0x1u);
  EXPECT_EQ(rigModeBit(RigMode::USB), 0x4u);
  EXPECT_EQ(rigModeBit(RigMode::LSB), 0x8u);
  EXPECT_EQ(rigModeBit(RigMode::RTTYR), 0x100u);
  EXPECT_EQ(rigModeBit(RigMode::PKTUSB), 0x800u);
  EXPECT_EQ(rigModeBit(RigMode::DSB), 0x80000u);
  EXPECT_EQ(kenwoodModes(), 0x1bfu);
}

}  // namespace
}  // namespace tavilo
