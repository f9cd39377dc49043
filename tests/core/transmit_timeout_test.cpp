// The transmit time-out: off unless chosen, started again by every transmit request, stopped by receive,
// and what it does when it runs out.
#include "form_fixture.h"
#include "ptt/lamp.h"

namespace tavilo::test {
namespace {

using std::chrono::minutes;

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
    Form f(control, values, shown, link);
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

}  // namespace
}  // namespace tavilo::test
