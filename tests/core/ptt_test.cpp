// Requests to the radio: what goes on the line and what the lamp shows.
#include <limits>
#include <random>

#include "form_fixture.h"
#include "ptt/lamp.h"
#include "serial/radio_answers.h"

namespace tavilo::test {
namespace {

class PttTest : public FormTest {
 protected:
  void SetUp() override { startAndClearRecords(); }
};

struct Request {
  std::int64_t function, state;
};
struct PttCase {
  const char* what;
  std::vector<Request> requests;
  std::string written;
  Colour lamp;
};

TEST_F(PttTest, HostRequestsWriteTheCommandThenSetTheLamp) {
  constexpr std::int64_t kBig = std::int64_t{1} << 32;
  const PttCase cases[] = {
      {"transmit", {{0, 1}}, "TX;", kLampRed},
      {"receive", {{0, 1}, {0, 0}}, "TX;RX;", kLampGreen},
      {"transmit twice writes twice", {{0, 1}, {0, 1}}, "TX;TX;", kLampRed},
      {"receive on a green lamp is still written", {{0, 0}}, "RX;", kLampGreen},
      {"function 1 ignored", {{1, 1}}, "", kLampGreen},
      {"function -1 ignored", {{-1, 0}}, "", kLampGreen},
      {"state 2 ignored", {{0, 2}}, "", kLampGreen},
      {"state -1 ignored", {{0, -1}}, "", kLampGreen},
      {"red lamp kept by ignored state", {{0, 1}, {0, 2}}, "TX;", kLampRed},
      {"INT32_MIN state ignored", {{0, std::numeric_limits<std::int32_t>::min()}}, "", kLampGreen},
      {"INT32_MAX function ignored", {{std::numeric_limits<std::int32_t>::max(), 1}}, "", kLampGreen},
      {"state beyond 32 bits ignored", {{0, kBig + 1}}, "", kLampGreen},
      {"function beyond 32 bits ignored", {{kBig, 1}}, "", kLampGreen},
  };
  for (const PttCase& c : cases) {
    form.ptt(0, 0);
    device.written.clear();
    for (const Request& r : c.requests) host(r.function, r.state);
    EXPECT_EQ(device.written, c.written) << c.what;
    EXPECT_EQ(form.lampColour(), c.lamp) << c.what;
    EXPECT_EQ(window.lamp, c.lamp) << c.what;
  }
}

TEST_F(PttTest, OtherMessagesDoNothing) {
  form.windowMessage(*hook.id + 1, 0, 1);
  form.windowMessage(0, 0, 1);
  EXPECT_EQ(device.written, "");
}

// What the X11 hook tells Qt: a host request ends with the core, every other message goes on.
TEST_F(PttTest, TheHookHearsWhichMessagesWereHostRequests) {
  EXPECT_FALSE(form.windowMessage(*hook.id + 1, 0, 1));
  EXPECT_FALSE(form.windowMessage(0, 0, 1));
  EXPECT_FALSE(form.windowMessage(*hook.id, std::int64_t{1} << 32, 1)) << "a parameter beyond 32 bits is no request";
  EXPECT_TRUE(form.windowMessage(*hook.id, 0, 1));
  EXPECT_TRUE(form.windowMessage(*hook.id, 7, 7)) << "a request the handler ignores is a request all the same";
  form.closing();
  EXPECT_TRUE(form.windowMessage(*hook.id, 0, 1)) << "after the end it is still the host's, not served";
  EXPECT_EQ(device.written, "TX;RX;");
}

TEST_F(PttTest, TwoClicksOnAGreenLampTransmitThenReceive) {
  form.lampClicked();
  EXPECT_EQ(window.lamp, kLampRed);
  form.lampClicked();
  EXPECT_EQ(device.written, "TX;RX;");
  EXPECT_EQ(window.lamp, kLampGreen);
}

TEST_F(PttTest, AFailedWriteKeepsTheLampAndNotesItOnTheLampTooltip) {
  host(0, 1);
  device.unplugged = true;
  host(0, 0);
  EXPECT_EQ(window.lamp, kLampRed) << "the lamp still shows the last state that was sent";
  EXPECT_NE(window.toolTips[ControlId::Label3].find("\"RX;\" was not sent"), std::string::npos);
  EXPECT_TRUE(window.messageBoxes.empty()) << "a modal box would stall the waiting host";

  device.unplugged = false;
  host(0, 0);
  EXPECT_EQ(window.lamp, kLampGreen);
  EXPECT_EQ(window.toolTips[ControlId::Label3], kLampToolTip);
}

TEST_F(PttTest, AClosedPortIsAFailedWrite) {
  ASSERT_TRUE(comport.setPortOpen(false));
  form.lampClicked();
  EXPECT_EQ(window.lamp, kLampGreen);
  EXPECT_EQ(device.written, "");
}

TEST_F(PttTest, TheCommandIsOnTheLineBeforeTheLampChanges) {
  std::vector<std::string> writtenWhenTheLampChanged;
  window.onLampColour = [&] { writtenWhenTheLampChanged.push_back(device.written); };
  host(0, 1);
  form.lampClicked();
  EXPECT_EQ(writtenWhenTheLampChanged, (std::vector<std::string>{"TX;", "TX;RX;"}));
}

TEST_F(PttTest, WhileTheLampIsRedALastResortHandlerWouldSendReceive) {
  EXPECT_EQ(form.emergencyRelease().bytes(), "") << "at start";
  host(0, 1);
  EXPECT_EQ(form.emergencyRelease().bytes(), "RX;") << "keyed by the host";
  host(0, 0);
  EXPECT_EQ(form.emergencyRelease().bytes(), "") << "released";
  form.lampClicked();
  EXPECT_EQ(form.emergencyRelease().bytes(), "RX;") << "keyed by a click";
  form.closing();
  EXPECT_EQ(form.emergencyRelease().bytes(), "") << "released at the end";
}

// The last-resort handler's bytes are exactly what the program itself writes to release the radio now:
// after random runs of requests, cut writes, port changes that drop bytes, and Confirm with the radio's
// questions (each a write of its own, sent as the one before it is answered or times out), the end's own
// release writes the same bytes, and nothing when they are empty.
TEST(EmergencyReleaseBytes, AreWhatTheEndWouldWriteToReleaseTheRadio) {
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    std::mt19937 random(seed);
    FakeDevice device;
    SerialControl serial(device);
    FakeStore store;
    FakeWindow window;
    FakeHook hook;
    Form form(serial, store, window, hook, std::chrono::minutes(1));
    form.load();
    const auto steps = random() % 16;
    for (std::uint32_t i = 0; i < steps; ++i) {
      // Now and then the line cuts the step's next write, or the next two (a command and the question
      // after it).
      if (random() % 3 == 0) {
        device.takes = {static_cast<std::size_t>(random() % 6)};
        if (random() % 2 == 0) device.takes.push_back(random() % 6);
      }
      switch (random() % 8) {
        case 1:
          device.dropsOnClose = random() % 2 == 0;
          device.droppedCount = random() % 2 == 0 ? SerialDevice::kDroppedUnknown : random() % 7;
          form.portChosen(static_cast<int>(random() % 2));
          device.dropsOnClose = false;
          break;
        // Confirm with the radio: every command is followed by "IF;", a write of its own that the line
        // may cut as it cuts a command.
        case 2: form.menuChosen(MenuItem::confirmRadio); break;
        case 0:
        case 3: (void)window.elapse(form, TimerId::radioAnswer); break;
        case 4: {
          // The radio's answer: what the lamp says, now and then not transmitting under a red one, or "?;".
          RadioAnswer answer;
          answer.kind = RadioAnswerKind::information;
          answer.transmitting = form.lampColour() == kLampRed && random() % 4 != 0;
          device.arriving += random() % 5 == 0 ? "?;" : formatRadioAnswer(answer);
          form.radioBytesArrived();
          break;
        }
        default:
          // A request, or two in a row: the second's "IF;" waits for the first's answer or time.
          for (auto n = 1 + random() % 2; n > 0; --n) form.ptt(0, static_cast<std::int32_t>(random() % 2));
          break;
      }
    }
    device.takes.clear();
    const std::string release(form.emergencyRelease().bytes());
    EXPECT_EQ(release.empty(), form.lampColour() != kLampRed) << "seed " << seed;
    const std::size_t before = device.written.size();
    form.closing();
    EXPECT_EQ(device.written.substr(before), release) << "seed " << seed;
  }
}

TEST_F(PttTest, ClosingWhileTransmittingReleasesTheTransmitterOnce) {
  host(0, 1);
  form.closing();
  EXPECT_EQ(device.written, "TX;RX;");
}

TEST_F(PttTest, OnlyTheFirstAnnouncementOfTheEndCounts) {
  host(0, 1);
  device.unplugged = true;
  form.closing();  // e.g. the session ends
  device.unplugged = false;
  form.closing();  // and then the window closes
  EXPECT_EQ(device.written, "TX;");
}

TEST_F(PttTest, ClosingWhileReceivingWritesAndStoresNothing) {
  host(0, 1);
  host(0, 0);
  form.closing();
  EXPECT_EQ(device.written, "TX;RX;");
  EXPECT_TRUE(store.saves.empty());
}

TEST_F(PttTest, ClosingWhileTransmittingOnAVanishedLineEndsQuietly) {
  host(0, 1);
  device.unplugged = true;
  form.closing();
  EXPECT_EQ(device.written, "TX;");
}

// What a Kenwood makes of the bytes it received: a command ends at ';', and only "TX" and "RX" are
// understood; anything else between two ';' is answered with an error and ignored. The lamp colour of
// the last command understood (green before any).
Colour radioState(const std::string& received) {
  Colour state = kLampGreen;
  std::size_t start = 0;
  for (std::size_t end = received.find(';'); end != std::string::npos; end = received.find(';', start)) {
    const std::string command = received.substr(start, end - start);
    if (command == "TX") state = kLampRed;
    if (command == "RX") state = kLampGreen;
    start = end + 1;
  }
  return state;
}

TEST_F(PttTest, OnAStallingLineTheLampShowsWhatTheRadioWasLastToldInFull) {
  std::mt19937 random(20261224);
  for (int step = 0; step < 3000; ++step) {
    // Now and then the line takes only part of the next write.
    if (random() % 3 == 0) device.takes = {static_cast<std::size_t>(random() % 4)};
    const std::int32_t state = static_cast<std::int32_t>(random() % 2);
    if (random() % 4 == 0) {
      form.lampClicked();
    } else {
      host(0, state);
    }
    ASSERT_EQ(form.lampColour(), radioState(device.written)) << "step " << step << ", received " << device.written;
    ASSERT_EQ(window.lamp, form.lampColour()) << "step " << step;
    // A command that went out whole is understood, whatever fragment came before it.
    if (window.toolTips[ControlId::Label3] == kLampToolTip && !device.written.empty()) {
      ASSERT_EQ(device.written.back(), ';') << "step " << step;
    }
  }
}

TEST_F(PttTest, AfterACutTheNextRequestIsUnderstoodAndTheLampFollowsIt) {
  host(0, 1);
  device.takes = {1};
  host(0, 0);  // "R" of "RX;" goes out, then the line stalls
  EXPECT_EQ(window.lamp, kLampRed) << "the radio was told nothing new in full";
  EXPECT_NE(window.toolTips[ControlId::Label3].find("\"RX;\" was not sent"), std::string::npos);
  host(0, 0);
  EXPECT_EQ(device.written, "TX;R??;RX;");
  EXPECT_EQ(window.lamp, kLampGreen);
  EXPECT_EQ(window.toolTips[ControlId::Label3], kLampToolTip);
}

TEST_F(PttTest, ACutTransmitIsNeverCompletedByTheBytesThatCloseIt) {
  device.takes = {2, 1};
  host(0, 1);  // "TX" goes out
  EXPECT_EQ(window.lamp, kLampGreen);
  host(0, 0);  // only the first byte before "RX;" goes out: the radio holds "TX?", no command
  EXPECT_EQ(device.written, "TX?");
  EXPECT_EQ(window.lamp, kLampGreen);
  EXPECT_EQ(form.emergencyRelease().bytes(), "") << "nothing is keyed";
  host(0, 1);
  EXPECT_EQ(device.written, "TX???;TX;") << "the fragment is discarded, and transmit comes as its own command";
  EXPECT_EQ(window.lamp, kLampRed);
  form.closing();
  EXPECT_EQ(device.written, "TX???;TX;RX;");
}

TEST_F(PttTest, NothingIsServedAfterTheEnd) {
  host(0, 1);
  form.closing();
  host(0, 1);
  form.ptt(0, 1);
  form.lampClicked();
  EXPECT_EQ(device.written, "TX;RX;") << "the closing \"RX;\" is the last command on the line";
  EXPECT_EQ(window.lamp, kLampGreen);
}

}  // namespace
}  // namespace tavilo::test
