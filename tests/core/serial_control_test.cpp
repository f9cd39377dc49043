// The serial control's properties over a fake line.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "fakes.h"
#include "kenwood_model.h"

namespace tavilo::test {
namespace {

class SerialControlTest : public ::testing::Test {
 protected:
  FakeDevice device;
  SerialControl comport{device};
};

TEST_F(SerialControlTest, StartsClosedOnCom1WithTheDefaultSettings) {
  EXPECT_EQ(comport.portOpen(), false);
  EXPECT_EQ(comport.commPort(), 1);
  EXPECT_EQ(describe(comport.settings()), "9600,n,8,1");
}

TEST_F(SerialControlTest, OpensThePortInForceWithTheSettingsInForce) {
  ASSERT_TRUE(comport.setCommPort(3));
  ASSERT_TRUE(comport.setSettings("4800,e,7,2"));
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_EQ(comport.portOpen(), true);
  EXPECT_EQ(device.log.back(), "open COM3 4800,e,7,2");
}

TEST_F(SerialControlTest, OpeningAMissingPortFailsAndLeavesItClosed) {
  device.existing.erase(2);
  ASSERT_TRUE(comport.setCommPort(2));
  EXPECT_FALSE(comport.setPortOpen(true));
  EXPECT_EQ(comport.portOpen(), false);
  EXPECT_FALSE(comport.setOutput("TX;"));
}

TEST_F(SerialControlTest, OpeningAnOpenPortFailsAndClosingAClosedOneDoesNot) {
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_FALSE(comport.setPortOpen(true));
  EXPECT_EQ(comport.portOpen(), true);
  ASSERT_TRUE(comport.setPortOpen(false));
  EXPECT_TRUE(comport.setPortOpen(false));
}

TEST_F(SerialControlTest, ThePortNumberChangesOnlyWhileClosedAndWithinRange) {
  for (std::int16_t bad : {0, -1, 17}) EXPECT_FALSE(comport.setCommPort(bad)) << bad;
  EXPECT_TRUE(comport.setCommPort(16));
  ASSERT_TRUE(comport.setCommPort(1));
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_FALSE(comport.setCommPort(2));
  EXPECT_EQ(comport.commPort(), 1);
}

TEST_F(SerialControlTest, RejectedSettingsLeaveTheSettingsInForce) {
  ASSERT_TRUE(comport.setSettings("4800,n,8,1"));
  EXPECT_FALSE(comport.setSettings("9600,x,8,1"));
  device.refuseOneAndHalfStopBits = true;
  EXPECT_FALSE(comport.setSettings("9600,n,5,1.5")) << "what the platform cannot do is a rejected string";
  EXPECT_EQ(describe(comport.settings()), "4800,n,8,1");
}

TEST_F(SerialControlTest, NewSettingsOnAnOpenPortReconfigureTheLine) {
  ASSERT_TRUE(comport.setPortOpen(true));
  ASSERT_TRUE(comport.setSettings("19200,n,8,1"));
  EXPECT_EQ(device.log.back(), "reconfigure 19200,n,8,1");
  EXPECT_EQ(comport.portOpen(), true);
}

TEST_F(SerialControlTest, OutputWritesExactlyTheBytes) {
  ASSERT_TRUE(comport.setPortOpen(true));
  ASSERT_TRUE(comport.setOutput("TX;"));
  EXPECT_EQ(device.written, "TX;");
  device.unplugged = true;
  EXPECT_FALSE(comport.setOutput("RX;"));
  EXPECT_EQ(device.written, "TX;");
}

TEST_F(SerialControlTest, DtrAndRtsAreLowUnlessEnabledAndChangeOnlyWhileClosed) {
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_EQ(device.lines, ModemLines{});
  EXPECT_FALSE(comport.setDtrEnable(true));
  EXPECT_FALSE(comport.setRtsEnable(true));
  ASSERT_TRUE(comport.setPortOpen(false));
  ASSERT_TRUE(comport.setRtsEnable(true));
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_EQ(device.log.back(), "open COM1 9600,n,8,1 RTS");
  EXPECT_EQ(device.lines, (ModemLines{false, true}));
}

// A line that stalls part-way through a command. Each case: the bytes each write takes (the rest of
// the time everything), the commands asked for, what the radio received, which asks went out whole,
// and the last command the radio has in full.
struct CutCase {
  const char* what;
  std::vector<std::size_t> takes;
  std::vector<std::string> commands;
  std::string received;
  std::vector<bool> whole;
  std::string lastWhole;
};

TEST_F(SerialControlTest, AFragmentLeftByAStalledWriteIsClosedBeforeTheNextCommand) {
  const CutCase cases[] = {
      {"nothing taken needs nothing closed", {0}, {"RX;", "RX;"}, "RX;", {false, true}, "RX;"},
      {"one byte of RX;", {1}, {"RX;", "RX;"}, "R??;RX;", {false, true}, "RX;"},
      {"one byte of TX; then receive", {1}, {"TX;", "RX;"}, "T??;RX;", {false, true}, "RX;"},
      {"all but the ';' of TX;: discarded, not completed", {2}, {"TX;", "RX;"}, "TX??;RX;", {false, true}, "RX;"},
      {"only part of the closing goes out", {2, 1}, {"TX;", "RX;"}, "TX?", {false, false}, ""},
      {"two bytes of the closing, then none", {2, 2, 0}, {"TX;", "RX;", "RX;", "RX;"}, "TX????;RX;",
       {false, false, false, true}, "RX;"},
      {"the closing does not go out", {1, 0}, {"RX;", "RX;", "RX;"}, "R??;RX;", {false, false, true}, "RX;"},
      {"exactly the closing goes out", {1, 3}, {"TX;", "TX;", "TX;"}, "T??;TX;", {false, false, true}, "TX;"},
      {"a fragment after a whole command", {3, 1}, {"TX;", "RX;", "TX;"}, "TX;R??;TX;", {true, false, true}, "TX;"},
  };
  for (const CutCase& c : cases) {
    FakeDevice line;
    SerialControl control(line);
    ASSERT_TRUE(control.setPortOpen(true));
    line.takes = c.takes;
    std::vector<bool> whole;
    for (const std::string& command : c.commands) whole.push_back(control.setOutput(command));
    EXPECT_EQ(line.written, c.received) << c.what;
    EXPECT_EQ(whole, c.whole) << c.what;
    EXPECT_EQ(control.lastWholeCommand(), c.lastWhole) << c.what;
  }
}

TEST_F(SerialControlTest, TheFragmentBelongsToItsPortsRadio) {
  ASSERT_TRUE(comport.setPortOpen(true));
  device.takes = {1};
  EXPECT_FALSE(comport.setOutput("TX;"));
  ASSERT_TRUE(comport.setPortOpen(false));
  ASSERT_TRUE(comport.setCommPort(2));
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_TRUE(comport.setOutput("RX;"));
  EXPECT_EQ(device.written, "TRX;") << "the radio on COM2 never saw the fragment";
  ASSERT_TRUE(comport.setPortOpen(false));
  ASSERT_TRUE(comport.setCommPort(1));
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_TRUE(comport.setOutput("RX;"));
  EXPECT_EQ(device.written, "TRX;??;RX;") << "back on COM1, whose radio still holds \"T\"";
}

// A close that dropped bytes: the commands that ended before the dropped ones surely left, those after
// may or may not have. What the radio last had in full is known only when every command that may have
// left agrees with the last that surely did.
struct DropCase {
  const char* what;
  std::vector<std::string> writes;  // whole, but for those marked by a cut
  std::size_t cutLast;              // bytes the last write took; 0: all of it
  std::size_t dropped;              // what the close says it dropped at most
  std::string known;
};

TEST_F(SerialControlTest, AfterADroppedCloseTheLastCommandIsTheOneKnownToHaveLeftWhole) {
  constexpr std::size_t kUnknown = SerialDevice::kDroppedUnknown;
  const std::vector<std::string> tenReceives(10, "RX;");
  const DropCase cases[] = {
      {"the release dropped under a transmission", {"TX;", "RX;"}, 0, 3, ""},
      {"one byte of the release dropped", {"TX;", "RX;"}, 0, 1, ""},
      {"a repeated receive dropped", {"RX;", "RX;"}, 0, 3, "RX;"},
      {"a repeated transmit dropped", {"TX;", "TX;"}, 0, 3, "TX;"},
      {"the only command dropped: none known", {"RX;"}, 0, 3, ""},
      {"how many is not known", {"TX;", "TX;"}, 0, kUnknown, ""},
      {"more than was written", {"RX;", "TX;"}, 0, 100, ""},
      {"what was dropped came after the last whole command", {"TX;", "RX;"}, 1, 1, "TX;"},
      {"older commands than are kept may have been dropped", tenReceives, 0, 30, ""},
      {"only the newest of many dropped", tenReceives, 0, 3, "RX;"},
  };
  for (const DropCase& c : cases) {
    FakeDevice line;
    SerialControl control(line);
    ASSERT_TRUE(control.setPortOpen(true));
    for (std::size_t i = 0; i < c.writes.size(); ++i) {
      if (i + 1 == c.writes.size() && c.cutLast > 0) line.takes = {c.cutLast};
      (void)control.setOutput(c.writes[i]);
    }
    line.dropsOnClose = true;
    line.droppedCount = c.dropped;
    ASSERT_TRUE(control.setPortOpen(false));
    EXPECT_TRUE(control.takeCloseDrop()) << c.what;
    EXPECT_FALSE(control.takeCloseDrop()) << c.what << ": told once";
    EXPECT_EQ(control.lastWholeCommand(), c.known) << c.what;
    EXPECT_EQ(control.closingBytes(), kFragmentClosing) << c.what << ": the radio may hold part of a command";
  }
}

// A question for the radio (a query, a setting) changes nothing of whether it transmits: the last
// command stays what the lamp follows, also after a close that dropped the question's bytes.
TEST_F(SerialControlTest, QuestionsLeaveTheLastCommandAsItWas) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, bool>> writes;  // text, and whether it is a question
    std::size_t dropped;                               // at the close; 0 keeps it open
    std::string known;
  } cases[] = {
      {"a query after a receive", {{"RX;", false}, {"IF;", true}}, 0, "RX;"},
      {"a setting after a transmit", {{"TX;", false}, {"FA00007074000;", true}}, 0, "TX;"},
      {"only the query after the release dropped", {{"TX;", false}, {"RX;", false}, {"IF;", true}}, 3, "RX;"},
      {"the release and its query dropped", {{"TX;", false}, {"RX;", false}, {"IF;", true}}, 6, ""},
  };
  for (const auto& c : cases) {
    FakeDevice line;
    SerialControl control(line);
    ASSERT_TRUE(control.setPortOpen(true));
    for (const auto& [text, question] : c.writes) ASSERT_TRUE(question ? control.setQuestion(text) : control.setOutput(text));
    if (c.dropped > 0) {
      line.dropsOnClose = true;
      line.droppedCount = c.dropped;
      ASSERT_TRUE(control.setPortOpen(false));
    }
    EXPECT_EQ(control.lastWholeCommand(), c.known) << c.what;
  }
}

// Bytes that went out at one speed are garbage to a radio set to another; after new settings on the open
// line the next write closes whatever it may hold, as it closes a fragment. Settings taken while nothing
// went out, or while the port is closed (the port procedures close it first), close nothing.
TEST_F(SerialControlTest, NewSettingsOnTheOpenLineAfterBytesWentOutCloseWhatTheRadioMayHold) {
  ASSERT_TRUE(comport.setPortOpen(true));
  ASSERT_TRUE(comport.setSettings("4800,n,8,1"));
  EXPECT_EQ(comport.closingBytes(), "") << "nothing went out at 9600";
  ASSERT_TRUE(comport.setQuestion("ID;"));
  ASSERT_TRUE(comport.setSettings("9600,n,8,1"));
  EXPECT_EQ(comport.closingBytes(), kFragmentClosing);
  ASSERT_TRUE(comport.setOutput("TX;"));
  EXPECT_EQ(device.written, "ID;??;TX;");
  EXPECT_EQ(comport.lastWholeCommand(), "TX;");
  ASSERT_TRUE(comport.setPortOpen(false));
  ASSERT_TRUE(comport.setSettings("4800,n,8,1"));
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_EQ(comport.closingBytes(), "") << "a closed port takes settings with nothing of the old ones on the line";
}

TEST_F(SerialControlTest, TheCommandKnownBeforeThePortOpenedStandsWhenNothingSinceChangesIt) {
  ASSERT_TRUE(comport.setPortOpen(true));
  ASSERT_TRUE(comport.setOutput("RX;"));
  ASSERT_TRUE(comport.setPortOpen(false));
  EXPECT_FALSE(comport.takeCloseDrop()) << "nothing dropped";
  ASSERT_TRUE(comport.setPortOpen(true));
  ASSERT_TRUE(comport.setOutput("RX;"));
  device.dropsOnClose = true;  // how many, the device cannot tell
  ASSERT_TRUE(comport.setPortOpen(false));
  EXPECT_TRUE(comport.takeCloseDrop());
  EXPECT_EQ(comport.lastWholeCommand(), "RX;") << "whatever was dropped, the radio was told to receive";
}

TEST_F(SerialControlTest, EachPortKeepsItsOwnLastCommand) {
  ASSERT_TRUE(comport.setPortOpen(true));
  ASSERT_TRUE(comport.setOutput("TX;"));
  ASSERT_TRUE(comport.setOutput("TX;"));
  device.dropsOnClose = true;
  device.droppedCount = 3;
  ASSERT_TRUE(comport.setPortOpen(false));
  device.dropsOnClose = false;
  EXPECT_EQ(comport.lastWholeCommand(), "TX;") << "COM1, the command that surely left";
  ASSERT_TRUE(comport.setCommPort(2));
  EXPECT_EQ(comport.lastWholeCommand(), "") << "COM2's radio was told nothing";
  EXPECT_EQ(comport.closingBytes(), "");
  ASSERT_TRUE(comport.setPortOpen(true));
  ASSERT_TRUE(comport.setOutput("RX;"));
  ASSERT_TRUE(comport.setPortOpen(false));
  ASSERT_TRUE(comport.setCommPort(1));
  EXPECT_EQ(comport.lastWholeCommand(), "TX;") << "COM1 as it was";
  EXPECT_EQ(comport.closingBytes(), kFragmentClosing);
}

TEST_F(SerialControlTest, BytesDroppedAtACloseAreTreatedAsAFragment) {
  ASSERT_TRUE(comport.setPortOpen(true));
  ASSERT_TRUE(comport.setOutput("TX;"));
  device.dropsOnClose = true;
  ASSERT_TRUE(comport.setPortOpen(false));
  device.dropsOnClose = false;
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_TRUE(comport.setOutput("RX;"));
  EXPECT_EQ(device.written, "TX;??;RX;");
}

// A line and the commands asked of it, with where each "TX;" that went out whole ended: the only places
// where the radio may key.
struct WatchedLine {
  FakeDevice device;
  SerialControl control{device};
  std::vector<std::size_t> meantTransmits;

  bool send(const std::string& command, std::vector<std::size_t> takes = {}) {
    device.takes = std::move(takes);
    const bool whole = control.setOutput(command);
    device.takes.clear();
    if (whole && command == "TX;") meantTransmits.push_back(device.written.size());
    return whole;
  }
};

// Where in these bytes a Kenwood would key: the offset after each ';' that made it transmit.
std::vector<std::size_t> keyingsIn(const std::string& received) {
  KenwoodModel radio;
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < received.size(); ++i) {
    const int before = radio.keyings();
    radio.receive(received.substr(i, 1));
    if (radio.keyings() > before) at.push_back(i + 1);
  }
  return at;
}

// Which bytes go out after each fragment (as docs/linux.md's Safety section tells): whatever the radio holds,
// the next command comes after "??;", which makes the held bytes a command the radio discards.
struct ClosingCase {
  const char* fragment;  // what the radio holds: the part of the cut command the line took
  std::string cut;       // the command that was cut
  std::size_t took;
  std::string next;
  std::string received;  // from the cut on
};

TEST_F(SerialControlTest, EveryFragmentOfEitherCommandIsDiscardedBeforeEitherNextCommand) {
  const ClosingCase cases[] = {
      {"T", "TX;", 1, "TX;", "T??;TX;"},   {"T", "TX;", 1, "RX;", "T??;RX;"},   {"TX", "TX;", 2, "TX;", "TX??;TX;"},
      {"TX", "TX;", 2, "RX;", "TX??;RX;"}, {"R", "RX;", 1, "TX;", "R??;TX;"},   {"R", "RX;", 1, "RX;", "R??;RX;"},
      {"RX", "RX;", 2, "TX;", "RX??;TX;"}, {"RX", "RX;", 2, "RX;", "RX??;RX;"},
  };
  for (const ClosingCase& c : cases) {
    const std::string what = std::string("fragment \"") + c.fragment + "\" then " + c.next;
    for (const std::string before : {"", "TX;", "RX;"}) {
      WatchedLine line;
      ASSERT_TRUE(line.control.setPortOpen(true));
      if (!before.empty()) {
        ASSERT_TRUE(line.send(before));
      }
      EXPECT_FALSE(line.send(c.cut, {c.took})) << what;
      EXPECT_EQ(line.control.closingBytes(), kFragmentClosing) << what;
      EXPECT_TRUE(line.send(c.next)) << what;
      EXPECT_EQ(line.device.written, before + c.received) << what;
      KenwoodModel radio;
      radio.receive(line.device.written);
      EXPECT_EQ(radio.lastUnderstood(), c.next) << what << ": the next command is understood";
      EXPECT_EQ(keyingsIn(line.device.written), line.meantTransmits) << what << " after " << before;
      EXPECT_EQ(line.control.lastWholeCommand(), c.next) << what;
      EXPECT_EQ(line.control.closingBytes(), "") << what;
    }
  }
}

TEST_F(SerialControlTest, NoCutAnywhereInTwoCommandsMakesTheRadioTransmitUnasked) {
  // Every command cut at every byte, then every next command cut at every byte of what it writes (its
  // closing too), then a third command whole: the radio keys only at the end of a "TX;" asked for and
  // sent whole, and the last command the line carried whole is the last one the radio understood.
  const std::string commands[] = {"TX;", "RX;"};
  for (const std::string before : {"", "TX;", "RX;"}) {
    for (const std::string& first : commands) {
      for (std::size_t cut = 0; cut <= first.size(); ++cut) {
        for (const std::string& second : commands) {
          for (std::size_t secondCut = 0; secondCut <= kFragmentClosing.size() + second.size(); ++secondCut) {
            for (const std::string& third : commands) {
              WatchedLine line;
              ASSERT_TRUE(line.control.setPortOpen(true));
              if (!before.empty()) (void)line.send(before);
              (void)line.send(first, {cut});
              (void)line.send(second, {secondCut});
              EXPECT_TRUE(line.send(third));
              const std::string what = before + "|" + first + " cut at " + std::to_string(cut) + "|" + second +
                                       " cut at " + std::to_string(secondCut) + "|" + third + ": " +
                                       line.device.written;
              EXPECT_EQ(keyingsIn(line.device.written), line.meantTransmits) << what;
              KenwoodModel radio;
              radio.receive(line.device.written);
              EXPECT_EQ(radio.lastUnderstood(), third) << what;
              EXPECT_EQ(line.control.lastWholeCommand(), third) << what;
            }
          }
        }
      }
    }
  }
}

TEST_F(SerialControlTest, WhateverPartOfTheDroppedBytesTheRadioGotTheNextCommandIsOnItsOwn) {
  // A close that drops bytes leaves the radio with any start of what was queued: the next command on
  // that port is closed off from it all the same, and no part of it keys the radio unasked.
  const std::vector<std::string> queued[] = {{"TX;"}, {"RX;"}, {"TX;", "RX;"}, {"RX;", "TX;"}, {"TX;", "TX;"}};
  for (const auto& writes : queued) {
    for (const std::string next : {"TX;", "RX;"}) {
      WatchedLine line;
      ASSERT_TRUE(line.control.setPortOpen(true));
      for (const std::string& w : writes) ASSERT_TRUE(line.send(w));
      const std::string beforeClose = line.device.written;
      line.device.dropsOnClose = true;
      ASSERT_TRUE(line.control.setPortOpen(false));
      line.device.dropsOnClose = false;
      ASSERT_TRUE(line.control.setPortOpen(true));
      ASSERT_TRUE(line.send(next));
      const std::string after = line.device.written.substr(beforeClose.size());
      EXPECT_EQ(after, std::string(kFragmentClosing) + next);
      for (std::size_t got = 0; got <= beforeClose.size(); ++got) {
        const std::string received = beforeClose.substr(0, got) + after;
        const std::string what = "the radio got \"" + beforeClose.substr(0, got) + "\" of \"" + beforeClose + "\"";
        KenwoodModel radio;
        radio.receive(received);
        EXPECT_EQ(radio.lastUnderstood(), next) << what;
        const std::vector<std::size_t> keyed = keyingsIn(received);
        if (next == "TX;") {
          ASSERT_FALSE(keyed.empty()) << what;
          EXPECT_EQ(keyed.back(), received.size()) << what << ": the next command keys it, at its end";
        }
        for (const std::size_t at : keyed) {
          const bool endsAWholeTransmit = at == received.size() ? next == "TX;"
                                                               : at >= 3 && beforeClose.compare(at - 3, 3, "TX;") == 0;
          EXPECT_TRUE(endsAWholeTransmit) << what << ": keyed at byte " << at;
        }
      }
    }
  }
}

// What the radio sent is read only while the port is open, and every change of the line is counted,
// so a reader of the answers knows when what it holds came from another line.
TEST_F(SerialControlTest, InputComesOnlyFromTheOpenLineAndEveryChangeOfTheLineCounts) {
  std::array<char, 16> into{};
  device.arriving = "ID023;";
  EXPECT_EQ(comport.input(into), 0u) << "closed";
  const struct {
    const char* what;
    std::function<bool()> change;
    bool counts;
  } steps[] = {
      {"an open", [&] { return comport.setPortOpen(true); }, true},
      {"an open of an open port, which fails", [&] { return !comport.setPortOpen(true); }, false},
      {"new settings on the open line", [&] { return comport.setSettings("4800,n,8,1"); }, true},
      {"settings that are refused", [&] { return !comport.setSettings("9600,x,8,1"); }, false},
      {"a close", [&] { return comport.setPortOpen(false); }, true},
      {"a close of a closed port", [&] { return comport.setPortOpen(false); }, false},
      {"new settings while closed", [&] { return comport.setSettings("9600,n,8,1"); }, false},
      {"an open that fails", [&] {
         device.existing.erase(1);
         return !comport.setPortOpen(true);
       }, true},
  };
  for (const auto& step : steps) {
    const std::uint32_t before = comport.lineChanges();
    ASSERT_TRUE(step.change()) << step.what;
    EXPECT_EQ(comport.lineChanges() - before, step.counts ? 1u : 0u) << step.what;
  }
  device.existing.insert(1);
  ASSERT_TRUE(comport.setPortOpen(true));
  device.arriving = "FV1.04;";
  ASSERT_EQ(comport.input(into), 7u);
  EXPECT_EQ(std::string(into.data(), 7), "FV1.04;");
  EXPECT_EQ(comport.input(into), 0u) << "read once";
}

}  // namespace
}  // namespace tavilo::test
