// The transmit time-out: its timer in step with the lamp (off unless chosen, started again by every
// transmit request, stopped by receive), how long a minute lasts, and what the window does with it:
// what happens when it runs out, the stored choice, the menu.
#include <random>

#include "form_fixture.h"
#include "mainwindow/transmit_timeout.h"
#include "ptt/lamp.h"
#include "serial/port_messages.h"
#include "settings/stored_values.h"

namespace tavilo::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;

TEST(MinuteLength, ARealMinuteUnlessTheTestsShortenItAndNeverBelow100Milliseconds) {
  const std::pair<const char*, milliseconds> cases[] = {
      {nullptr, minutes(1)}, {"400", milliseconds(400)}, {"1500", milliseconds(1500)}, {"100", milliseconds(100)},
      {"99", milliseconds(100)}, {"1", milliseconds(100)}, {"0", milliseconds(100)}, {"60000", minutes(1)},
      {"3600000", minutes(1)}, {"99999999999999999999", minutes(1)}, {"-5", minutes(1)}, {"", minutes(1)},
      {"400ms", minutes(1)}, {" 400", minutes(1)}, {"4e2", minutes(1)}, {"+400", minutes(1)},
  };
  for (const auto& [knob, length] : cases) EXPECT_EQ(minuteLength(knob), length) << (knob ? knob : "(not set)");
}

// The rules of the time-out's one timer, on the window alone: every step and the timer it leaves.
struct TimerStep {
  const char* what;
  std::function<void(TransmitTimeout&)> step;
  std::optional<milliseconds> running;  // the timer's delay once the step is done; empty: stopped
  int started;                          // how many times the timer has been started by then
};

TEST(TransmitTimeoutRules, TheTimerRunsWhileTheLampIsRedAndTheTimeOutIsOn) {
  FakeWindow window;
  TransmitTimeout timeout(window, milliseconds(400));  // a shortened minute
  const TimerStep steps[] = {
      {"off unless chosen: red starts nothing", [](auto& t) { t.lampTurned(true); }, std::nullopt, 0},
      {"two minutes chosen while keyed: the count starts", [](auto& t) { t.choose(2, true); }, milliseconds(800), 1},
      {"a transmit request starts it again", [](auto& t) { t.startAgain(); }, milliseconds(800), 2},
      {"green stops it", [](auto& t) { t.lampTurned(false); }, std::nullopt, 2},
      {"red starts it", [](auto& t) { t.lampTurned(true); }, milliseconds(800), 3},
      {"ten minutes chosen while keyed", [](auto& t) { t.choose(10, true); }, milliseconds(4000), 4},
      {"off stops it", [](auto& t) { t.choose(0, true); }, std::nullopt, 4},
      {"off: a transmit request starts nothing", [](auto& t) { t.startAgain(); }, std::nullopt, 4},
      {"one minute chosen while receiving: nothing runs", [](auto& t) { t.choose(1, false); }, std::nullopt, 4},
      {"then red", [](auto& t) { t.lampTurned(true); }, milliseconds(400), 5},
      {"the end stops it", [](auto& t) { t.stop(); }, std::nullopt, 5},
      {"minutes below zero are off", [](auto& t) { t.choose(-3, true); }, std::nullopt, 5},
  };
  for (const TimerStep& s : steps) {
    s.step(timeout);
    EXPECT_EQ(window.timeout, s.running) << s.what;
    EXPECT_EQ(window.timeoutsStarted, s.started) << s.what;
  }
  EXPECT_EQ(timeout.minutes(), 0);
}

TEST(TransmitTimeoutRules, TheNoteSaysWhenItRanOutUntilItIsCleared) {
  FakeWindow window;
  TransmitTimeout timeout(window, minutes(1));
  EXPECT_FALSE(timeout.clearNote()) << "no note to begin with";
  timeout.noteRanOut("14:02:11");
  EXPECT_EQ(timeout.note(), "Transmit time-out: sent RX; at 14:02:11");
  EXPECT_TRUE(timeout.clearNote());
  EXPECT_EQ(timeout.note(), "");
}

class TransmitTimeoutTest : public FormTest {
 protected:
  void startWith(std::string timeout) {
    store.values["Com/TxTimeout"] = std::move(timeout);
    startAndClearRecords();
  }
  const std::string& lampTip() { return window.toolTips[ControlId::Label3]; }
};

TEST_F(TransmitTimeoutTest, OffUnlessChosen) {
  startAndClearRecords();
  host(0, 1);
  EXPECT_EQ(window.timeoutsStarted, 0);
  EXPECT_TRUE(window.menuChecks[MenuItem::timeoutOff]);
}

TEST_F(TransmitTimeoutTest, EachTransmitRequestStartsTheCountAgainAndReceiveStopsIt) {
  startWith("1");
  host(0, 1);
  EXPECT_EQ(window.timeout, minutes(1));
  host(0, 1);
  form.lampClicked();  // back to receive by hand
  EXPECT_FALSE(window.timeout);
  form.lampClicked();  // a manual transmit counts as a request
  EXPECT_EQ(window.timeout, minutes(1));
  EXPECT_EQ(window.timeoutsStarted, 3);
  host(1, 1);
  host(0, 2);
  EXPECT_EQ(window.timeoutsStarted, 3) << "requests that are ignored do not count";
}

TEST_F(TransmitTimeoutTest, WhenItRunsOutTheRadioGoesBackToReceiveOnceAndTheTooltipSaysWhen) {
  startWith("5");
  host(0, 1);
  window.elapse(form);
  EXPECT_EQ(device.written, "TX;RX;");
  EXPECT_EQ(window.lamp, kLampGreen);
  EXPECT_NE(lampTip().find("Transmit time-out: sent RX; at 14:02:11"), std::string::npos) << lampTip();
  EXPECT_TRUE(window.messageBoxes.empty());
  form.timerElapsed(TimerId::transmitTimeout);  // a timer event that comes late changes nothing
  EXPECT_EQ(device.written, "TX;RX;");
  host(0, 1);
  EXPECT_EQ(lampTip(), kLampToolTip) << "the next transmission takes the note away";
}

TEST_F(TransmitTimeoutTest, ALineThatDoesNotTakeTheReceiveIsTriedAgainAfterAnotherPeriod) {
  startWith("2");
  host(0, 1);
  device.unplugged = true;
  window.elapse(form);
  EXPECT_EQ(window.lamp, kLampRed);
  EXPECT_EQ(window.timeout, minutes(2));
  device.unplugged = false;
  window.elapse(form);
  EXPECT_EQ(device.written, "TX;RX;");
  EXPECT_EQ(window.lamp, kLampGreen);
}

TEST_F(TransmitTimeoutTest, NothingRunsOutAfterTheEnd) {
  startWith("1");
  host(0, 1);
  form.closing();
  EXPECT_FALSE(window.timeout);
  form.timerElapsed(TimerId::transmitTimeout);
  EXPECT_EQ(device.written, "TX;RX;");
}

TEST_F(TransmitTimeoutTest, OnlyTheOfferedMinutesReadAndOtherValuesStayAsStored) {
  const std::pair<std::string, int> cases[] = {{"1", 1},   {"2", 2},   {"3", 3},  {"5", 5},  {"10", 10}, {"5.0", 5},
                                               {"0", 0},   {"4", 0},   {"1.5", 0}, {"-1", 0}, {"abc", 0},  {"", 0},
                                               {"600", 0}, {" 3 ", 3}};
  for (const auto& [stored, minutesRead] : cases) {
    FakeDevice line;
    SerialControl control(line);
    FakeStore values;
    values.values["Com/TxTimeout"] = stored;
    FakeWindow shown;
    FakeHook link;
    Form f(control, values, shown, link, minutes(1));
    f.load();
    f.ptt(0, 1);
    EXPECT_EQ(shown.timeout, minutesRead > 0 ? std::optional(minutes(minutesRead)) : std::nullopt) << stored;
    for (const MenuEntry& item : kMenu) {
      if (!isTimeoutItem(item.id)) continue;
      EXPECT_EQ(shown.menuChecks[item.id], item.timeoutMinutes == minutesRead) << stored;
    }
    EXPECT_EQ(values.values["Com/TxTimeout"], stored) << "start-up leaves it as it was";
  }
}

TEST_F(TransmitTimeoutTest, AChoiceInTheMenuIsStoredAndInForceAtOnce) {
  startAndClearRecords();
  host(0, 1);
  form.menuChosen(MenuItem::timeout3);
  EXPECT_EQ(window.timeout, minutes(3)) << "a keyed radio's count starts with the choice";
  EXPECT_EQ(store.values["Com/TxTimeout"], "3");
  EXPECT_TRUE(window.menuChecks[MenuItem::timeout3]);
  EXPECT_FALSE(window.menuChecks[MenuItem::timeoutOff]);
  form.menuChosen(MenuItem::timeoutOff);
  EXPECT_FALSE(window.timeout);
  EXPECT_EQ(store.values["Com/TxTimeout"], "0");
  EXPECT_TRUE(window.menuChecks[MenuItem::timeoutOff]);
  host(0, 1);
  EXPECT_FALSE(window.timeout);
}

TEST_F(TransmitTimeoutTest, ARequestServedWhileAStartUpBoxIsOpenHasItsCountRunning) {
  // The store refuses writes: start-up cannot store the port number and says "Com port error", and the
  // host keys the radio meanwhile.
  store.values["Com/TxTimeout"] = "1";
  store.readOnly = true;
  window.whileMessageBoxOpen = [&] { host(0, 1); };
  form.load();
  ASSERT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kComPortError)}));
  EXPECT_EQ(device.written, "TX;");
  EXPECT_EQ(window.timeout, minutes(1)) << "keyed under the box";
  window.whileMessageBoxOpen = nullptr;
  window.elapse(form);
  EXPECT_EQ(device.written, "TX;RX;");
  EXPECT_EQ(window.lamp, kLampGreen);
}

// The time-out's invariant, whatever the operator, the host and the line do: while the lamp is red and
// the time-out is on, its count runs, for the minutes chosen; while the lamp is green nothing runs; a
// transmit request served under a red lamp starts it again. Checked after every step of random runs on
// the fakes: requests, clicks, cuts and pulled lines, boxes with requests served under them (also at
// start-up), menu choices, port and settings changes, the timer running out.
class TimeoutInvariant {
 public:
  TimeoutInvariant(std::uint32_t seed) : random_(seed) {}

  void run(int steps) {
    setUpStore();
    window_.whileMessageBoxOpen = [&] { underBox(); };
    form_.load();
    check("start-up");
    for (int i = 0; i < steps && !::testing::Test::HasFatalFailure(); ++i) step(i);
  }

 private:
  std::uint32_t pick(std::uint32_t n) { return random_() % n; }

  void setUpStore() {
    const char* timeouts[] = {"0", "1", "2", "10", "abc"};
    const char* stored = timeouts[pick(5)];
    store_.values["Com/TxTimeout"] = stored;
    minutes_ = transmitTimeoutMinutes(std::string(stored));
    if (pick(3) == 0) store_.readOnly = true;                      // "Com port error" at start-up
    if (pick(4) == 0) store_.values["Com/ComPort"] = "3";          // a port that may not exist
    if (pick(3) == 0) device_.existing.erase(3);
    if (pick(4) == 0) store_.values["Com/Settings"] = "9600,x,8,1";
  }


  void check(const std::string& what) {
    if (form_.ended()) return;
    const bool red = form_.lampColour() == kLampRed;
    ASSERT_EQ(window_.lamp, form_.lampColour()) << what;
    if (red && minutes_ > 0) {
      ASSERT_EQ(window_.timeout, std::optional(std::chrono::milliseconds(std::chrono::minutes(minutes_))))
          << what << ": a red lamp with the time-out on has its count running";
    } else {
      ASSERT_FALSE(window_.timeout) << what << ": " << (red ? "the time-out is off" : "the lamp is green");
    }
  }

  // A host request; a transmit request served under a red lamp must have started the count again.
  void request(std::int32_t state, const std::string& what) {
    const int before = window_.timeoutsStarted;
    form_.windowMessage(*hook_.id, 0, state);
    check(what);
    if (state == 1 && form_.lampColour() == kLampRed && minutes_ > 0 && !form_.ended()) {
      ASSERT_GT(window_.timeoutsStarted, before) << what << ": the count starts again";
    }
  }

  void lineFault() {
    switch (pick(4)) {
      case 0: device_.takes = {pick(4)}; break;  // the next write is cut
      case 1: device_.takes = {pick(3), pick(7)}; break;
      case 2: device_.unplugged = !device_.unplugged; break;
      default: device_.dropsOnClose = !device_.dropsOnClose; break;
    }
  }

  // What can happen while a modal box waits: the host is served, the line fails, the timer runs out.
  void underBox() {
    if (depth_ > 0) return;
    ++depth_;
    const auto count = pick(4);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::string what = "under a box, " + trace_;
      switch (pick(4)) {
        case 0: lineFault(); break;
        case 1: window_.elapse(form_); check(what + ": the timer ran out"); break;
        default: request(static_cast<std::int32_t>(pick(2)), what + ": a request"); break;
      }
    }
    --depth_;
  }

  void step(int i) {
    trace_ = "step " + std::to_string(i);
    switch (pick(12)) {
      case 0: case 1: case 2: request(static_cast<std::int32_t>(pick(2)), trace_ + ": a request"); return;
      case 3: request(static_cast<std::int32_t>(pick(3)) + 2, trace_ + ": an ignored request"); return;
      case 4: form_.lampClicked(); break;
      case 5: lineFault(); break;
      case 6: {
        const MenuEntry& item = kMenu[pick(static_cast<std::uint32_t>(kMenu.size()))];
        if (isTimeoutItem(item.id)) minutes_ = item.timeoutMinutes;  // in force whether or not it is stored
        form_.menuChosen(item.id);
        break;
      }
      case 7: window_.elapse(form_); break;
      case 8: form_.portChosen(static_cast<int>(pick(4))); break;
      case 9: form_.settingsTyped(pick(2) == 0 ? "9600,n,8,1" : "9600,x,8,1"); break;
      case 10: form_.textFocusLost(); form_.focusChangeComplete(); break;
      default: store_.readOnly = !store_.readOnly; break;
    }
    check(trace_);
  }

  std::mt19937 random_;
  FakeDevice device_;
  SerialControl serial_{device_};
  FakeStore store_;
  FakeWindow window_;
  FakeHook hook_;
  Form form_{serial_, store_, window_, hook_, std::chrono::minutes(1)};
  int minutes_ = 0;  // the time-out in force, as the store and the menu choices make it
  int depth_ = 0;
  std::string trace_ = "start-up";
};

TEST(TransmitTimeoutInvariant, ARedLampWithTheTimeOutOnAlwaysHasItsCountRunning) {
  for (std::uint32_t seed = 1; seed <= 300 && !::testing::Test::HasFatalFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TimeoutInvariant(seed).run(200);
  }
}

}  // namespace
}  // namespace tavilo::test
