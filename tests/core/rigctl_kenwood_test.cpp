// The Kenwood side of the radio-sharing port: the commands each request puts on the line for a client
// on VFO A or B, and the reply the client reads for each thing the radio may answer.
#include "ptt/rigctl_kenwood.h"

#include <gtest/gtest.h>

#include <string>

#include "ptt/rigctl_parser.h"
#include "rigctl_fixtures.h"

namespace tavilo {
namespace {

using test::shown;
using End = RadioQuestions::End;

RigRequest request(const std::string& line) {
  const auto r = parseRigctlLine(line);
  EXPECT_EQ(r.size(), 1u) << line;
  return r.empty() ? RigRequest{rigcmd::Refused{}, {}, {}} : r.front();
}

const char* nameOf(Vfo vfo) { return vfo == Vfo::A ? "VFOA" : "VFOB"; }

TEST(KenwoodQuestion, EachRequestAsksTheRadioWithTheCommandsThatShowItsAnswer) {
  const struct {
    const char* line;
    Vfo clientVfo;
    const char* commands;  // empty: the radio is not asked
    RadioAnswerKind answer;
    std::size_t answerBytes;
  } cases[] = {
      {"f", Vfo::A, "FA;", RadioAnswerKind::vfoA, 14},
      {"f", Vfo::B, "FB;", RadioAnswerKind::vfoB, 14},
      {"F 14074000", Vfo::A, "FA00014074000;FA;", RadioAnswerKind::vfoA, 14},
      {"F 7074000.000000", Vfo::B, "FB00007074000;FB;", RadioAnswerKind::vfoB, 14},
      {"F 54000000", Vfo::A, "FA00054000000;FA;", RadioAnswerKind::vfoA, 14},
      {"m", Vfo::B, "MD;", RadioAnswerKind::mode, 4},
      {"M LSB 0", Vfo::A, "MD1;MD;", RadioAnswerKind::mode, 4},
      {"M USB 2400", Vfo::A, "MD2;MD;", RadioAnswerKind::mode, 4},
      {"M CW 500", Vfo::A, "MD3;MD;", RadioAnswerKind::mode, 4},
      {"M FM 0", Vfo::A, "MD4;MD;", RadioAnswerKind::mode, 4},
      {"M AM -1", Vfo::A, "MD5;MD;", RadioAnswerKind::mode, 4},
      {"M RTTY 0", Vfo::A, "MD6;MD;", RadioAnswerKind::mode, 4},
      {"M CWR 0", Vfo::B, "MD7;MD;", RadioAnswerKind::mode, 4},
      {"M RTTYR 0", Vfo::A, "MD9;MD;", RadioAnswerKind::mode, 4},
      {"M PKTUSB 0", Vfo::A, "", RadioAnswerKind::other, 0},  // a Kenwood's MD has no data mode
      {"t", Vfo::A, "IF;", RadioAnswerKind::information, 38},
      {"s", Vfo::A, "IF;", RadioAnswerKind::information, 38},
      // Split: receive on the other VFO, transmit on the one named; no split: both on the one named.
      {"S 1 VFOB", Vfo::A, "FR0;FT1;IF;", RadioAnswerKind::information, 38},
      {"S 1 VFOA", Vfo::B, "FR1;FT0;IF;", RadioAnswerKind::information, 38},
      {"S 0 VFOA", Vfo::A, "FR0;FT0;IF;", RadioAnswerKind::information, 38},
      {"S 0 VFOB", Vfo::A, "FR1;FT1;IF;", RadioAnswerKind::information, 38},
      {"\\get_powerstat", Vfo::A, "PS;", RadioAnswerKind::power, 4},
      // Keyed by the one operation that keys the radio, or answered without it.
      {"T 1", Vfo::A, "", RadioAnswerKind::other, 0},
      {"v", Vfo::B, "", RadioAnswerKind::other, 0},
      {"V VFOB", Vfo::A, "", RadioAnswerKind::other, 0},
      {"\\dump_state", Vfo::A, "", RadioAnswerKind::other, 0},
      {"\\get_lock_mode", Vfo::A, "", RadioAnswerKind::other, 0},
  };
  for (const auto& c : cases) {
    const auto q = kenwoodQuestion(request(c.line).command, c.clientVfo);
    SCOPED_TRACE(std::string(c.line) + " on " + nameOf(c.clientVfo));
    if (*c.commands == '\0') {
      EXPECT_FALSE(q.has_value()) << shown(q ? q->command : "");
      continue;
    }
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->command, c.commands);
    EXPECT_EQ(q->answer, c.answer);
    EXPECT_EQ(q->answerBytes, c.answerBytes);
  }
}

// A status line as the TS-590 family sends it (without its ";"): VFO A at 7074000 Hz, USB, with these
// transmit, VFO-in-use and split fields.
std::string statusLine(char transmit, char vfoInUse, char split) {
  std::string line = "IF00007074000     +000000000";
  line += transmit;
  line += '2';       // USB
  line += vfoInUse;  // 0 VFO A, 1 VFO B, 2 a memory channel
  line += '0';       // no scan
  line += split;
  line += "0000";  // tone, tone number, one more
  return line;
}

TEST(KenwoodResult, TheRadiosAnswerBecomesTheClientsReply) {
  const struct {
    const char* line;
    Vfo clientVfo;
    End end;
    std::string answer;  // the radio's answer without ";"
    const char* reply;
  } cases[] = {
      {"f", Vfo::A, End::answered, "FA00007074000", "7074000\n"},
      {"f", Vfo::B, End::answered, "FB00014074000", "14074000\n"},
      {"F 14074000", Vfo::A, End::answered, "FA00014074000", "RPRT 0\n"},
      {"m", Vfo::A, End::answered, "MD2", "USB\n0\n"},  // MD tells no passband: 0, the radio's own
      {"m", Vfo::A, End::answered, "MD1", "LSB\n0\n"},
      {"m", Vfo::A, End::answered, "MD3", "CW\n0\n"},
      {"m", Vfo::A, End::answered, "MD4", "FM\n0\n"},
      {"m", Vfo::A, End::answered, "MD5", "AM\n0\n"},
      {"m", Vfo::A, End::answered, "MD6", "RTTY\n0\n"},
      {"m", Vfo::A, End::answered, "MD7", "CWR\n0\n"},
      {"m", Vfo::A, End::answered, "MD9", "RTTYR\n0\n"},
      {"m", Vfo::A, End::answered, "MD8", "RPRT -8\n"},  // no mode the protocol names
      {"m", Vfo::A, End::answered, "MD0", "RPRT -8\n"},
      {"M CW 500", Vfo::A, End::answered, "MD3", "RPRT 0\n"},
      {"t", Vfo::A, End::answered, statusLine('1', '0', '0'), "1\n"},
      {"t", Vfo::A, End::answered, statusLine('0', '0', '0'), "0\n"},
      // Split on: the radio receives on the VFO in use and transmits on the other.
      {"s", Vfo::A, End::answered, statusLine('0', '0', '1'), "1\nVFOB\n"},
      {"s", Vfo::A, End::answered, statusLine('0', '1', '1'), "1\nVFOA\n"},
      {"s", Vfo::B, End::answered, statusLine('0', '0', '1'), "1\nVFOB\n"},
      {"s", Vfo::A, End::answered, statusLine('0', '0', '0'), "0\nVFOA\n"},
      {"S 1 VFOB", Vfo::A, End::answered, statusLine('0', '0', '1'), "RPRT 0\n"},
      {"\\get_powerstat", Vfo::A, End::answered, "PS1", "1\n"},
      {"\\get_powerstat", Vfo::A, End::answered, "PS0", "0\n"},
      // What else may become of a question, for a reading and a setting alike.
      {"f", Vfo::A, End::refused, "?", "RPRT -9\n"},
      {"F 14074000", Vfo::A, End::refused, "?", "RPRT -9\n"},
      {"M CW 500", Vfo::A, End::refused, "E", "RPRT -9\n"},
      {"f", Vfo::A, End::timedOut, "", "RPRT -5\n"},
      {"S 1 VFOB", Vfo::A, End::timedOut, "", "RPRT -5\n"},
      {"m", Vfo::A, End::notSent, "", "RPRT -6\n"},
      {"F 14074000", Vfo::A, End::moot, "", "RPRT -6\n"},
  };
  for (const auto& c : cases) {
    const RigRequest r = request(c.line);
    const RadioQuestions::Result result{c.end, readRadioAnswer(c.answer)};
    SCOPED_TRACE(std::string(c.line) + " on " + nameOf(c.clientVfo) + ", radio " + shown(c.answer));
    EXPECT_EQ(formatRigReply(r, kenwoodResult(r.command, c.clientVfo, result)), c.reply);
  }
}

}  // namespace
}  // namespace tavilo
