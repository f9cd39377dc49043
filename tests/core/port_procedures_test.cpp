// Choosing the port and typing the line settings: what reaches the line, the store and the user.
#include <functional>
#include <string>

#include "form_fixture.h"
#include "ptt/lamp.h"
#include "serial/port_messages.h"
#include "serial/radio_answers.h"

namespace tavilo::test {
namespace {

struct Request {
  std::int64_t function, state;
};

class PortProceduresTest : public FormTest {
 protected:
  void SetUp() override {
    startAndClearRecords();
    form.panelButtonClicked();  // open the panel, as the user would
  }
  void type(std::string_view keys) {
    std::string text = text1();
    for (char key : keys) {
      if (key == '\b') {
        text.pop_back();
      } else {
        text += key;
      }
      form.settingsTyped(text);
    }
  }
};

TEST_F(PortProceduresTest, PickingAnotherPortClosesTheOldOneOpensTheNewOneAndStoresIt) {
  form.portChosen(1);
  EXPECT_EQ(device.log, (std::vector<std::string>{"close", "open COM2 9600,n,8,1"}));
  EXPECT_EQ(store.values["Com/ComPort"], "2");
  EXPECT_TRUE(window.messageBoxes.empty());
}

TEST_F(PortProceduresTest, PickingTheSamePortAgainChangesNothing) {
  form.portChosen(0);
  EXPECT_TRUE(device.log.empty());
  EXPECT_TRUE(store.saves.empty());
}

TEST_F(PortProceduresTest, APortThatCannotOpenStaysClosedAndSaysSo) {
  device.existing.erase(3);
  form.portChosen(2);
  EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kComPortError)}));
  EXPECT_EQ(comport.portOpen(), false);
  EXPECT_EQ(store.values["Com/ComPort"], "3") << "the number the control reports is saved all the same";
  form.lampClicked();
  EXPECT_EQ(device.written, "");
}

TEST_F(PortProceduresTest, EveryFailedStepOfThePortProcedureSaysComPortError) {
  const std::pair<const char*, std::function<void()>> faults[] = {
      {"store cannot be written", [&] { store.readOnly = true; }},
      {"port number refused", [&] { comport.failCommPortSet = true; }},
      {"port number cannot be read back", [&] { comport.failCommPortRead = true; }},
      {"port cannot be closed", [&] { comport.failClose = true; }},
      {"open state cannot be read", [&] { comport.failPortOpenRead = true; }},
  };
  int position = 1;
  for (const auto& [what, fault] : faults) {
    store.readOnly = comport.failCommPortSet = comport.failCommPortRead = comport.failClose =
        comport.failPortOpenRead = false;
    window.messageBoxes.clear();
    fault();
    form.portChosen(position);
    position = position == 1 ? 2 : 1;
    EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kComPortError)})) << what;
  }
}

TEST_F(PortProceduresTest, AnUnreadableOpenStateStillClosesThePortBeforeChangingIt) {
  comport.failPortOpenRead = true;
  form.portChosen(1);
  EXPECT_EQ(device.log, (std::vector<std::string>{"close", "open COM2 9600,n,8,1"}));
  EXPECT_EQ(store.values["Com/ComPort"], "2");
}

TEST_F(PortProceduresTest, TypingStoresEveryIntermediateTextAndLeavingShowsNothingWhenTheLastIsValid) {
  type("\b\b\b\b\b\b\b\b\b\b4800,n,8,1");
  const std::vector<std::string> expectedSaves = {
      "Com/Settings=9600,n,8,", "Com/Settings=9600,n,8", "Com/Settings=9600,n,", "Com/Settings=9600,n",
      "Com/Settings=9600,",     "Com/Settings=9600",     "Com/Settings=960",     "Com/Settings=96",
      "Com/Settings=9",         "Com/Settings=",         "Com/Settings=4",       "Com/Settings=48",
      "Com/Settings=480",       "Com/Settings=4800",     "Com/Settings=4800,",   "Com/Settings=4800,n",
      "Com/Settings=4800,n,",   "Com/Settings=4800,n,8", "Com/Settings=4800,n,8,", "Com/Settings=4800,n,8,1",
  };
  EXPECT_EQ(store.saves, expectedSaves);
  EXPECT_TRUE(window.messageBoxes.empty()) << "typing is silent";
  EXPECT_EQ(describe(serial.settings()), "4800,n,8,1");
  EXPECT_EQ(comport.portOpen(), true);

  leaveField();
  EXPECT_TRUE(window.messageBoxes.empty());
  EXPECT_EQ(comport.portOpen(), true);
}

TEST_F(PortProceduresTest, EachKeystrokeClosesAppliesAndReopens) {
  type("\b2");
  EXPECT_EQ(device.log, (std::vector<std::string>{"close", "open COM1 9600,n,8,1", "close", "open COM1 9600,n,8,2"}));
}

TEST_F(PortProceduresTest, LeavingTheFieldWithARejectedTextSaysSoAndReopensWithThePreviousSettings) {
  type("\b\b\b\b\b\b\b\b\b\b9600,x,8,1");
  EXPECT_TRUE(window.messageBoxes.empty());
  device.log.clear();
  leaveField();
  EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kInvalidComportSettings)}));
  EXPECT_EQ(device.log, (std::vector<std::string>{"close", "open COM1 9600,n,8,1"}));
  EXPECT_EQ(store.values["Com/Settings"], "9600,x,8,1");
}

TEST_F(PortProceduresTest, LeavingTheFieldWithoutTypingReopensWithTheStoredSettings) {
  leaveField();
  EXPECT_EQ(device.log, (std::vector<std::string>{"close", "open COM1 9600,n,8,1"}));
  EXPECT_TRUE(window.messageBoxes.empty());
}

TEST_F(PortProceduresTest, LeavingTheFieldWithNothingStoredIsInvalid) {
  store.values.erase("Com/Settings");
  leaveField();
  EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kInvalidComportSettings)}));
  EXPECT_EQ(comport.portOpen(), true);
}

TEST_F(PortProceduresTest, LeavingTheFieldWhenTheStoreCannotBeReadSaysSoAndStillReopens) {
  store.unreadable.insert("Com/Settings");
  leaveField();
  EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kInvalidComportSettings)}));
  EXPECT_EQ(comport.portOpen(), true);
}

TEST_F(PortProceduresTest, AnUnreadableOpenStateOnLeavingStillReopens) {
  comport.failPortOpenRead = true;
  leaveField();
  EXPECT_EQ(device.log, (std::vector<std::string>{"close", "open COM1 9600,n,8,1"}));
}

TEST_F(PortProceduresTest, TypingIsSilentWhenTheStoreOrThePortFails) {
  store.readOnly = true;
  device.existing.clear();
  type("\b2");
  EXPECT_TRUE(window.messageBoxes.empty());
  EXPECT_EQ(comport.portOpen(), false);
  EXPECT_EQ(describe(serial.settings()), "9600,n,8,2");
}

TEST_F(PortProceduresTest, APortThatCannotOpenOnLeavingShowsNothing) {
  device.existing.clear();
  leaveField();
  EXPECT_TRUE(window.messageBoxes.empty());
  EXPECT_EQ(comport.portOpen(), false);
}

// Changing the port or the line settings while transmitting sends the radio back to receive first:
// the host's "RX;" would go to another port, or at settings the radio may not understand. Leaving the
// field too, since the settings it applies may not be those in force, and when the port does not close
// the line is reconfigured under the radio.
enum class Change { anotherPort, twoKeystrokes, leavingTheField, leavingWhenTheCloseFails };

struct ChangeWhileKeyed {
  const char* what;
  Change change;
  std::vector<std::string> log;
  Colour lamp;
  std::vector<std::string> boxes;
};

void PrintTo(const ChangeWhileKeyed& c, std::ostream* os) { *os << c.what; }

class ChangesWhileTransmitting : public PortProceduresTest, public ::testing::WithParamInterface<ChangeWhileKeyed> {
 protected:
  void make(Change change) {
    switch (change) {
      case Change::anotherPort: form.portChosen(1); break;
      case Change::twoKeystrokes: type("\b2"); break;
      case Change::leavingTheField: leaveField(); break;
      case Change::leavingWhenTheCloseFails:
        comport.failClose = true;
        leaveField();
        break;
    }
  }
};

TEST_P(ChangesWhileTransmitting, ReleaseTheTransmitterFirstWhereTheRadioCouldBeLost) {
  const ChangeWhileKeyed& c = GetParam();
  host(0, 1);
  make(c.change);
  EXPECT_EQ(device.log, c.log);
  EXPECT_EQ(form.lampColour(), c.lamp);
  EXPECT_EQ(window.lamp, c.lamp);
  EXPECT_EQ(window.messageBoxes, c.boxes);
}

INSTANTIATE_TEST_SUITE_P(
    PortProcedures, ChangesWhileTransmitting,
    ::testing::Values(
        ChangeWhileKeyed{"AnotherPort", Change::anotherPort,
                         {"write TX;", "write RX;", "close", "open COM2 9600,n,8,1"}, kLampGreen, {}},
        ChangeWhileKeyed{"TwoKeystrokesInTheSettings", Change::twoKeystrokes,
                         {"write TX;", "write RX;", "close", "open COM1 9600,n,8,1", "close", "open COM1 9600,n,8,2"},
                         kLampGreen, {}},
        ChangeWhileKeyed{"LeavingTheField", Change::leavingTheField,
                         {"write TX;", "write RX;", "close", "open COM1 9600,n,8,1"}, kLampGreen, {}},
        ChangeWhileKeyed{"LeavingTheFieldWhenTheCloseFails", Change::leavingWhenTheCloseFails,
                         {"write TX;", "write RX;", "reconfigure 9600,n,8,1"}, kLampGreen,
                         {std::string(kInvalidComportSettings)}}),
    [](const ::testing::TestParamInfo<ChangeWhileKeyed>& info) { return std::string(info.param.what); });

TEST_F(PortProceduresTest, LeavingTheFieldWithOtherSettingsStoredReleasesTheRadioAtTheSettingsInForce) {
  // The store refuses the keystrokes' saves: 4800 is in force, 9600 stays stored.
  store.values["Com/Settings"] = "9600,n,8,1";
  store.readOnly = true;
  type("\b\b\b\b\b\b\b\b\b\b4800,n,8,1");
  ASSERT_EQ(describe(serial.settings()), "4800,n,8,1");
  device.log.clear();
  host(0, 1);
  leaveField();
  EXPECT_EQ(device.log, (std::vector<std::string>{"write TX;", "write RX;", "close", "open COM1 9600,n,8,1"}))
      << "RX; goes out at 4800, where the radio still reads it";
  EXPECT_EQ(window.lamp, kLampGreen);
  EXPECT_TRUE(window.messageBoxes.empty());
}

TEST_F(PortProceduresTest, APortChangeGoesAheadWhenTheReleaseCannotBeSent) {
  host(0, 1);
  device.unplugged = true;
  form.portChosen(1);
  EXPECT_EQ(device.log, (std::vector<std::string>{"write TX;", "close", "open COM2 9600,n,8,1"}));
  EXPECT_NE(window.toolTips[ControlId::Label3].find("\"RX;\" was not sent"), std::string::npos);
  EXPECT_EQ(store.values["Com/ComPort"], "2");
  EXPECT_TRUE(window.messageBoxes.empty());
}

TEST_F(PortProceduresTest, TheHostIsServedWhileTheInvalidSettingsBoxWaits) {
  type("\b\b\b\b\b\b\b\b\b\b9600,x,8,1");
  host(0, 1);
  device.written.clear();
  window.whileMessageBoxOpen = [&] { host(0, 1); };
  leaveField();
  EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kInvalidComportSettings)}));
  EXPECT_EQ(device.written, "RX;TX;") << "released as the field was left; the port is open again before the box";
  EXPECT_EQ(window.lamp, kLampRed);
  EXPECT_EQ(describe(serial.settings()), "9600,n,8,1");
  EXPECT_EQ(store.values["Com/Settings"], "9600,x,8,1");
}

TEST_F(PortProceduresTest, EndingWhileTheInvalidSettingsBoxWaitsReleasesTheTransmitter) {
  type("\b\b\b\b\b\b\b\b\b\b9600,x,8,1");
  host(0, 1);
  device.written.clear();
  window.whileMessageBoxOpen = [&] {
    host(0, 1);  // keyed again under the box
    form.closing();
    host(0, 1);
  };
  form.textFocusLost();
  form.panelButtonClicked();  // the click that moved the focus: it must not act once the program ends
  EXPECT_EQ(device.written, "RX;TX;RX;") << "released as the field was left, then at the end";
  EXPECT_EQ(form.control(ControlId::Command1).text, kLessText);
}

TEST_F(PortProceduresTest, EveryOtherBoxIsShownWithThePortOpen) {
  device.existing.erase(3);
  std::vector<bool> openWhileShown;
  window.whileMessageBoxOpen = [&] { openWhileShown.push_back(device.isOpen); };
  store.readOnly = true;
  form.portChosen(1);  // "Com port error": the store refused ComPort, the port opened
  EXPECT_EQ(openWhileShown, (std::vector<bool>{true}));
}

TEST_F(PortProceduresTest, LeavingTheFieldWaitsForTheFocusChangeAndComesBeforeTheNextGesture) {
  type("\b\b\b\b\b\b\b\b\b\b9600,x,8,1");
  std::vector<std::string> panelWhenTheBoxShowed;
  window.whileMessageBoxOpen = [&] { panelWhenTheBoxShowed.push_back(form.control(ControlId::Command1).text); };
  form.textFocusLost();
  EXPECT_TRUE(window.messageBoxes.empty()) << "nothing is shown inside the focus change";
  form.panelButtonClicked();
  EXPECT_EQ(panelWhenTheBoxShowed, (std::vector<std::string>{std::string(kLessText)}));
  EXPECT_EQ(form.control(ControlId::Command1).text, kMoreText) << "then the click acts";
  form.focusChangeComplete();
  EXPECT_EQ(window.messageBoxes.size(), 1u) << "it runs once";
}

TEST_F(PortProceduresTest, EachGestureRunsAWaitingFieldLeaveFirst) {
  const std::pair<const char*, std::function<void()>> gestures[] = {
      {"lamp click", [&] { form.lampClicked(); }},
      {"port chosen", [&] { form.portChosen(1); }},
      {"check box", [&] { form.checkBoxClicked(ControlId::Check1); }},
      {"typing", [&] { form.settingsTyped("9600,n,8,2"); }},
      {"focus change complete", [&] { form.focusChangeComplete(); }},
  };
  for (const auto& [what, gesture] : gestures) {
    form.ptt(0, 0);  // the lamp click keyed the radio, which leaving the field would release first
    device.log.clear();
    const std::string reopen = "open COM" + std::to_string(device.openPort) + " " + store.values["Com/Settings"];
    form.textFocusLost();
    EXPECT_TRUE(device.log.empty()) << what;
    gesture();
    ASSERT_GE(device.log.size(), 2u) << what;
    EXPECT_EQ(device.log[0], "close") << what;
    EXPECT_EQ(device.log[1], reopen) << what << ": the field's leaving comes first";
  }
}

// DTR and RTS: low on every open unless the store holds exactly "1" for them.
struct LinesCase {
  const char* what;
  std::optional<std::string> dtr, rts;  // empty: absent
  bool unreadable;
  ModemLines lines;
};

TEST_F(PortProceduresTest, TheModemLinesFollowTheStoreOnEveryOpen) {
  const LinesCase cases[] = {
      {"absent", std::nullopt, std::nullopt, false, {}},
      {"0", "0", "0", false, {}},
      {"DTR 1", "1", std::nullopt, false, {true, false}},
      {"RTS 1", std::nullopt, "1", false, {false, true}},
      {"both", "1", "1", false, {true, true}},
      {"not exactly 1", " 1", "1.0", false, {}},
      {"words", "yes", "true", false, {}},
      {"unreadable", "1", "1", true, {}},
  };
  const std::pair<const char*, std::function<void()>> opens[] = {
      {"port chosen", [&] { form.portChosen(form.control(ControlId::Combo1).listIndex == 0 ? 1 : 0); }},
      {"typing", [&] { type("\b1"); }},
      {"leaving the field", [&] { leaveField(); }},
  };
  for (const LinesCase& c : cases) {
    store.values.erase("Com/DTR");
    store.values.erase("Com/RTS");
    store.unreadable.clear();
    if (c.dtr) store.values["Com/DTR"] = *c.dtr;
    if (c.rts) store.values["Com/RTS"] = *c.rts;
    if (c.unreadable) store.unreadable = {"Com/DTR", "Com/RTS"};
    for (const auto& [how, open] : opens) {
      device.lines = {!c.lines.dtr, !c.lines.rts};
      open();
      EXPECT_TRUE(device.isOpen) << c.what << ", " << how;
      EXPECT_EQ(device.lines, c.lines) << c.what << ", " << how;
    }
  }
  EXPECT_TRUE(window.messageBoxes.empty());
  EXPECT_EQ(store.values.count("Com/DTR") + store.values.count("Com/RTS"), 2u) << "opening the port writes neither";
}

// A close that has to drop bytes still queued (a stalled line): the lamp shows what the radio is known
// to have had in full, or transmit when that is not known, and the tooltip says a command was dropped.
struct DroppedClose {
  const char* what;
  std::vector<Request> requests;  // before the port is changed
  std::size_t dropped;            // what the close says it dropped at most
  Colour lamp;
  bool mayTransmit;
};

TEST_F(PortProceduresTest, ALampAfterADroppedCloseShowsWhatTheRadioIsKnownToHaveHad) {
  const DroppedClose cases[] = {
      {"the release dropped", {{0, 1}}, 3, kLampRed, true},
      {"how much was dropped is not known", {{0, 1}}, SerialDevice::kDroppedUnknown, kLampRed, true},
      {"a receive dropped after a receive that left", {{0, 0}, {0, 0}}, 3, kLampGreen, false},
      {"a receive dropped after a transmit that left", {{0, 1}, {0, 0}}, 3, kLampRed, true},
      {"the only command dropped", {{0, 0}}, 3, kLampRed, true},
  };
  for (const DroppedClose& c : cases) {
    FakeDevice line;
    SerialControl control(line);
    FakeStore values;
    FakeWindow shown;
    FakeHook link;
    Form f(control, values, shown, link, std::chrono::minutes(1));
    f.load();
    for (const Request& r : c.requests) {
      f.ptt(static_cast<std::int32_t>(r.function), static_cast<std::int32_t>(r.state));
    }
    line.dropsOnClose = true;
    line.droppedCount = c.dropped;
    f.portChosen(1);
    line.dropsOnClose = false;
    EXPECT_EQ(f.lampColour(), c.lamp) << c.what;
    EXPECT_EQ(shown.lamp, c.lamp) << c.what;
    const std::string& tip = shown.toolTips[ControlId::Label3];
    EXPECT_NE(tip.find("A command to COM1 was dropped as the port closed"), std::string::npos) << c.what << ": " << tip;
    EXPECT_EQ(tip.find("its radio may still be transmitting") != std::string::npos, c.mayTransmit)
        << c.what << ": " << tip;
    EXPECT_TRUE(shown.messageBoxes.empty()) << c.what;
  }
}

// A close that dropped only a question for the radio ("ID;" of Test the radio, "IF;" of Confirm with the
// radio): the radio has every command it was sent, the lamp keeps showing the last, and no command is
// said to be dropped. What it may hold of the question is closed before the next command on that port.
TEST_F(PortProceduresTest, ACloseThatDroppedOnlyAQuestionLeavesTheLampAndSaysNothingDropped) {
  const struct {
    const char* what;
    std::function<void(Form&, FakeWindow&, FakeDevice&)> before;  // what went to COM1 before the port is changed
    std::string written;
    Colour lamp;
  } cases[] = {
      {"no command ever sent, Test the radio's question dropped",
       [](Form& f, FakeWindow&, FakeDevice&) { f.menuChosen(MenuItem::testRadio); }, "ID;", kLampGreen},
      {"the query after a receive dropped",
       [](Form& f, FakeWindow&, FakeDevice&) {
         f.menuChosen(MenuItem::confirmRadio);
         f.ptt(0, 0);
       },
       "RX;IF;", kLampGreen},
      {"the query after the port change's own release dropped",
       [](Form& f, FakeWindow&, FakeDevice& radio) {
         f.menuChosen(MenuItem::confirmRadio);
         f.ptt(0, 1);
         RadioAnswer transmitting;
         transmitting.kind = RadioAnswerKind::information;
         transmitting.transmitting = true;
         radio.arriving += formatRadioAnswer(transmitting);
         f.radioBytesArrived();  // answered: the release's query goes out right after it
       },
       "TX;IF;", kLampGreen},
      {"the query after the release dropped, sent when the one before timed out",
       [](Form& f, FakeWindow& w, FakeDevice&) {
         f.menuChosen(MenuItem::confirmRadio);
         f.ptt(0, 1);
         f.ptt(0, 0);
         (void)w.elapse(f, TimerId::radioAnswer);
       },
       "TX;IF;RX;IF;", kLampGreen},
  };
  for (const auto& c : cases) {
    FakeDevice line;
    SerialControl control(line);
    FakeStore values;
    FakeWindow shown;
    FakeHook link;
    Form f(control, values, shown, link, std::chrono::minutes(1));
    f.load();
    c.before(f, shown, line);
    ASSERT_EQ(line.written, c.written) << c.what;
    line.dropsOnClose = true;
    line.droppedCount = 3;
    f.portChosen(1);
    line.dropsOnClose = false;
    EXPECT_EQ(f.lampColour(), c.lamp) << c.what;
    EXPECT_EQ(shown.lamp, c.lamp) << c.what;
    const std::string& tip = shown.toolTips[ControlId::Label3];
    EXPECT_EQ(tip.find("dropped"), std::string::npos) << c.what << ": " << tip;
    f.portChosen(0);
    line.log.clear();
    f.ptt(0, 0);
    ASSERT_FALSE(line.log.empty()) << c.what;
    EXPECT_EQ(line.log.front(), "write ??;RX;") << c.what << ": COM1's radio may hold part of the question";
  }
}

TEST_F(PortProceduresTest, TheNoteOfADroppedCommandStaysUntilThatPortCarriesACommandWholeAgain) {
  host(0, 1);
  device.dropsOnClose = true;
  device.droppedCount = 3;
  form.portChosen(1);  // "RX;" went to COM1's queue and was dropped there
  device.dropsOnClose = false;
  EXPECT_EQ(device.log, (std::vector<std::string>{"write TX;", "write RX;", "close", "open COM2 9600,n,8,1"}));
  EXPECT_EQ(window.lamp, kLampRed) << "COM1's radio may still be transmitting";
  host(0, 0);
  EXPECT_EQ(window.lamp, kLampGreen) << "the lamp follows the port in use";
  EXPECT_NE(window.toolTips[ControlId::Label3].find("dropped"), std::string::npos) << "COM1 is still not known";
  form.portChosen(0);
  host(0, 0);
  EXPECT_EQ(device.log.back(), "write ??;RX;") << "COM1's radio may hold part of a command";
  EXPECT_EQ(window.toolTips[ControlId::Label3], kLampToolTip);
}

}  // namespace
}  // namespace tavilo::test
