// Choosing the port and typing the line settings: what reaches the line, the store and the user.
#include "form_fixture.h"
#include "ptt/lamp.h"
#include "serial/port_messages.h"

namespace tavilo::test {
namespace {

class PortProceduresTest : public FormTest {
 protected:
  void SetUp() override {
    startAndClearRecords();
    form.command1Clicked();  // open the panel, as the user would
  }
  void type(std::string_view keys) {
    std::string text = text1();
    for (char key : keys) {
      if (key == '\b') {
        text.pop_back();
      } else {
        text += key;
      }
      form.textEdited(text);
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

  form.textFocusLost();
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
  form.textFocusLost();
  EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kInvalidComportSettings)}));
  EXPECT_EQ(device.log, (std::vector<std::string>{"close", "open COM1 9600,n,8,1"}));
  EXPECT_EQ(store.values["Com/Settings"], "9600,x,8,1");
}

TEST_F(PortProceduresTest, LeavingTheFieldWithoutTypingReopensWithTheStoredSettings) {
  form.textFocusLost();
  EXPECT_EQ(device.log, (std::vector<std::string>{"close", "open COM1 9600,n,8,1"}));
  EXPECT_TRUE(window.messageBoxes.empty());
}

TEST_F(PortProceduresTest, LeavingTheFieldWithNothingStoredIsInvalid) {
  store.values.erase("Com/Settings");
  form.textFocusLost();
  EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kInvalidComportSettings)}));
  EXPECT_EQ(comport.portOpen(), true);
}

TEST_F(PortProceduresTest, LeavingTheFieldWhenTheStoreCannotBeReadSaysSoAndStillReopens) {
  store.unreadable.insert("Com/Settings");
  form.textFocusLost();
  EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kInvalidComportSettings)}));
  EXPECT_EQ(comport.portOpen(), true);
}

TEST_F(PortProceduresTest, AnUnreadableOpenStateOnLeavingStillReopens) {
  comport.failPortOpenRead = true;
  form.textFocusLost();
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
  form.textFocusLost();
  EXPECT_TRUE(window.messageBoxes.empty());
  EXPECT_EQ(comport.portOpen(), false);
}

// Changing the port or the line settings while transmitting sends the radio back to receive first:
// the host's "RX;" would go to another port, or at settings the radio may not understand. Leaving the
// field only reopens the same port at the settings already in force, so the transmission goes on.
enum class Change { anotherPort, twoKeystrokes, leavingTheField };

struct ChangeWhileKeyed {
  const char* what;
  Change change;
  std::vector<std::string> log;
  Colour lamp;
};

void PrintTo(const ChangeWhileKeyed& c, std::ostream* os) { *os << c.what; }

class ChangesWhileTransmitting : public PortProceduresTest, public ::testing::WithParamInterface<ChangeWhileKeyed> {
 protected:
  void make(Change change) {
    switch (change) {
      case Change::anotherPort: form.portChosen(1); break;
      case Change::twoKeystrokes: type("\b2"); break;
      case Change::leavingTheField: form.textFocusLost(); break;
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
  EXPECT_TRUE(window.messageBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    PortProcedures, ChangesWhileTransmitting,
    ::testing::Values(
        ChangeWhileKeyed{"AnotherPort", Change::anotherPort,
                         {"write TX;", "write RX;", "close", "open COM2 9600,n,8,1"}, kLampGreen},
        ChangeWhileKeyed{"TwoKeystrokesInTheSettings", Change::twoKeystrokes,
                         {"write TX;", "write RX;", "close", "open COM1 9600,n,8,1", "close", "open COM1 9600,n,8,2"},
                         kLampGreen},
        ChangeWhileKeyed{"LeavingTheField", Change::leavingTheField,
                         {"write TX;", "close", "open COM1 9600,n,8,1"}, kLampRed}),
    [](const ::testing::TestParamInfo<ChangeWhileKeyed>& info) { return std::string(info.param.what); });

TEST_F(PortProceduresTest, APortChangeGoesAheadWhenTheReleaseCannotBeSent) {
  host(0, 1);
  device.unplugged = true;
  form.portChosen(1);
  EXPECT_EQ(device.log, (std::vector<std::string>{"write TX;", "close", "open COM2 9600,n,8,1"}));
  EXPECT_NE(window.toolTips[ControlId::Label3].find("\"RX;\" was not sent"), std::string::npos);
  EXPECT_EQ(store.values["Com/ComPort"], "2");
  EXPECT_TRUE(window.messageBoxes.empty());
}

}  // namespace
}  // namespace tavilo::test
