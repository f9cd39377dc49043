// What the operator gets beyond the window's controls: the transmit time-out, the menu, and why a port
// would not open.
#include "form_fixture.h"
#include "mainwindow/version.h"
#include "ptt/lamp.h"
#include "serial/port_messages.h"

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
  form.timeoutElapsed();  // a timer event that comes late changes nothing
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
  form.timeoutElapsed();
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

class ModemLineMenuTest : public FormTest {
 protected:
  void SetUp() override { startAndClearRecords(); }
};

TEST_F(ModemLineMenuTest, RaisingALineStoresItAndOpensThePortAgainWithIt) {
  EXPECT_FALSE(window.menuChecks[MenuItem::dtrHigh]);
  form.menuChosen(MenuItem::dtrHigh);
  EXPECT_EQ(store.values["Com/DTR"], "1");
  EXPECT_EQ(device.log, (std::vector<std::string>{"close", "open COM1 9600,n,8,1 DTR"}));
  EXPECT_TRUE(window.menuChecks[MenuItem::dtrHigh]);
  form.menuChosen(MenuItem::rtsHigh);
  form.menuChosen(MenuItem::dtrHigh);
  EXPECT_EQ(device.log.back(), "open COM1 9600,n,8,1 RTS");
  EXPECT_EQ(store.values["Com/DTR"], "0");
  EXPECT_FALSE(window.menuChecks[MenuItem::dtrHigh]);
  EXPECT_TRUE(window.menuChecks[MenuItem::rtsHigh]);
  EXPECT_TRUE(window.messageBoxes.empty());
}

TEST_F(ModemLineMenuTest, AKeyedRadioGoesBackToReceiveBeforeItsLineChanges) {
  host(0, 1);
  form.menuChosen(MenuItem::rtsHigh);
  EXPECT_EQ(device.log, (std::vector<std::string>{"write TX;", "write RX;", "close", "open COM1 9600,n,8,1 RTS"}));
  EXPECT_EQ(window.lamp, kLampGreen);
}

TEST_F(ModemLineMenuTest, AFailedStepSaysComPortErrorAndTheCheckShowsWhatIsStored) {
  store.readOnly = true;
  form.menuChosen(MenuItem::dtrHigh);
  EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kComPortError)}));
  EXPECT_FALSE(window.menuChecks[MenuItem::dtrHigh]);
  EXPECT_EQ(device.lines, ModemLines{});
}

TEST_F(ModemLineMenuTest, AboutNamesTheProgramAndItsVersion) {
  form.menuChosen(MenuItem::about);
  ASSERT_EQ(window.messageBoxes.size(), 1u);
  EXPECT_EQ(window.messageBoxes[0], std::string(kCaption) + "\nVersion " + std::string(kVersion));
  EXPECT_TRUE(device.log.empty());
}

class OpenFailureNoteTest : public FormTest {
 protected:
  void SetUp() override {
    startAndClearRecords();
    form.panelButtonClicked();
  }
  const std::string& lampTip() { return window.toolTips[ControlId::Label3]; }
};

TEST_F(OpenFailureNoteTest, APortThatWouldNotOpenSaysWhyOnTheLampUntilItOpens) {
  device.existing.erase(2);
  form.portChosen(1);
  const std::string note = "COM2 could not be opened: it does not exist";
  EXPECT_EQ(lampTip(), std::string(kLampToolTip) + "\n" + note);
  EXPECT_EQ(window.problems, (std::vector<std::string>{note}));
  EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kComPortError)})) << "the box stays as it was";
  form.portChosen(0);
  EXPECT_EQ(lampTip(), kLampToolTip);
}

TEST_F(OpenFailureNoteTest, EachCauseInWordsAUserActsOn) {
  const std::pair<OpenFailure, const char*> cases[] = {
      {{OpenFailure::Cause::inUse, "", "", ""}, "COM1 could not be opened: it is in use by another program"},
      {{OpenFailure::Cause::noPermission, "/dev/ttyUSB0", "", "Join the dialout group"},
       "COM1 (/dev/ttyUSB0) could not be opened: permission denied. Join the dialout group"},
      {{OpenFailure::Cause::settingsRefused, "", "", ""},
       "COM1 could not be opened: the device refused the settings 9600,n,8,1"},
      {{OpenFailure::Cause::other, "", "Input/output error", ""}, "COM1 could not be opened: Input/output error"},
  };
  for (const auto& [failure, words] : cases) {
    device.existing.erase(1);
    device.failureOfMissing = failure;
    leaveField();  // silent: the tooltip is the only word of it
    EXPECT_EQ(lampTip(), std::string(kLampToolTip) + "\n" + words);
    device.existing.insert(1);
    leaveField();
    EXPECT_EQ(lampTip(), kLampToolTip);
  }
  EXPECT_TRUE(window.messageBoxes.empty());
}

TEST_F(OpenFailureNoteTest, ThePortNoteAndAnUnsentCommandShowTogether) {
  device.existing.erase(1);
  leaveField();
  host(0, 1);
  EXPECT_EQ(lampTip(), std::string(kLampToolTip) + "\nCOM1 could not be opened: it does not exist" +
                           "\nLast command \"TX;\" was not sent: the serial port is closed or not answering");
  EXPECT_EQ(window.problems.size(), 1u) << "the line goes to the user once for each new failure";
}

}  // namespace
}  // namespace tavilo::test
