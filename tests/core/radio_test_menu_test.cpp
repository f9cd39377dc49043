// "Test the radio" from the window's menu, over the fake line: found at the settings in force, found at
// another speed (Yes takes those settings as typing them would, No leaves everything), nothing found,
// refused while transmitting or while the radio says it does, a request during the test, and the lamp
// never touched.
#include <algorithm>
#include <string>

#include "fake_radio.h"
#include "form_fixture.h"
#include "ptt/lamp.h"

namespace tavilo::test {
namespace {

class TestTheRadio : public FormTest {
 protected:
  void SetUp() override {
    device.devices[1] = "/dev/ttyUSB0";
    startAndClearRecords();
    window.onLampColour = [this] { ++lampChanges; };
  }
  // The front end's part: the radio's bytes come, or each answer's time runs out, until the test's
  // result is ready; then its timer runs out and the box comes.
  void runTest() {
    for (int guard = 0; guard < 64 && !window.timers.contains(TimerId::radioTestReport); ++guard) {
      form.radioBytesArrived();
      if (window.timers.contains(TimerId::radioTestReport)) break;
      if (!window.elapse(form, TimerId::radioAnswer)) break;
    }
    ASSERT_TRUE(window.messageBoxes.empty() && window.questions.empty()) << "no box inside the read";
    ASSERT_TRUE(window.elapse(form, TimerId::radioTestReport));
  }
  const std::string& tip() { return window.toolTips[ControlId::Label3]; }

  FakeRadio radio{device};
  int lampChanges = 0;
};

TEST_F(TestTheRadio, ARadioAtTheSettingsInForceIsNamedWithItsFirmwareDeviceAndSettings) {
  form.menuChosen(MenuItem::testRadio);
  EXPECT_EQ(device.written, "ID;");
  runTest();
  EXPECT_EQ(device.written, "ID;FV;");
  EXPECT_EQ(window.messageBoxes,
            std::vector<std::string>{"TS-590SG answered on /dev/ttyUSB0 at 9600,n,8,1.\nFirmware: 1.04"});
  EXPECT_NE(tip().find("\nTS-590SG answered on /dev/ttyUSB0 at 9600,n,8,1"), std::string::npos) << tip();
  EXPECT_TRUE(store.saves.empty());
  EXPECT_EQ(lampChanges, 0);
}

TEST_F(TestTheRadio, AnUnknownModelIsShownByItsNumberAndNoFirmwareAnswerLeavesItsLineOut) {
  radio.model = 26;
  radio.firmware = "";  // "FV;" then answers "FV;", whose text is empty
  form.menuChosen(MenuItem::testRadio);
  runTest();
  ASSERT_EQ(window.messageBoxes.size(), 1u);
  EXPECT_EQ(window.messageBoxes[0], "model 026 answered on /dev/ttyUSB0 at 9600,n,8,1.");
}

TEST_F(TestTheRadio, FoundAtAnotherSpeedYesTakesThoseSettingsAsTypingThemWould) {
  radio.baud = 38400;
  window.answers = {true};
  form.menuChosen(MenuItem::testRadio);
  runTest();
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(window.questions[0],
            "Nothing answered at 9600,n,8,1, but TS-590SG answered on /dev/ttyUSB0 at 38400,n,8,1.\nFirmware: 1.04"
            "\n\nUse 38400,n,8,1 from now on?");
  EXPECT_EQ(store.values["Com/Settings"], "38400,n,8,1");
  EXPECT_EQ(window.texts[ControlId::Text1], "38400,n,8,1") << "the field shows them";
  EXPECT_EQ(text1(), "38400,n,8,1");
  EXPECT_EQ(device.log.back(), "open COM1 38400,n,8,1") << "the settings procedure closed, applied and opened";
  EXPECT_NE(tip().find("TS-590SG answered on /dev/ttyUSB0 at 38400,n,8,1"), std::string::npos) << tip();
  EXPECT_EQ(tip().find("not at"), std::string::npos) << tip();
  EXPECT_EQ(lampChanges, 0);
}

TEST_F(TestTheRadio, FoundAtAnotherSpeedNoLeavesTheStoreAndTheLineAsTheyWere) {
  radio.baud = 19200;
  window.answers = {false};
  const auto before = store.values;
  form.menuChosen(MenuItem::testRadio);
  runTest();
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(store.values, before);
  EXPECT_TRUE(store.saves.empty());
  EXPECT_EQ(device.inForce.baud, 9600u) << "the line back at the settings in force";
  EXPECT_EQ(comport.settingsText(), "9600,n,8,1");
  EXPECT_NE(tip().find("TS-590SG answered on /dev/ttyUSB0 at 19200,n,8,1, not at 9600,n,8,1"), std::string::npos)
      << tip();
}

TEST_F(TestTheRadio, NothingAnsweringSaysWhatToCheckAndLeavesTheLineAtTheSettingsInForce) {
  radio.silent = true;
  form.menuChosen(MenuItem::testRadio);
  runTest();
  ASSERT_EQ(window.messageBoxes.size(), 1u);
  EXPECT_EQ(window.messageBoxes[0],
            "Nothing answered \"ID;\" on /dev/ttyUSB0 at 9600,n,8,1, nor at the other speeds a Kenwood offers "
            "(4800 to 115200 baud).\n\nCheck:\n- the cable between the computer and the radio\n- that COM1 is the "
            "port the radio is connected to\n- the radio's COM port speed, in its menu\n- that the radio is "
            "switched on");
  EXPECT_EQ(device.inForce.baud, 9600u);
  EXPECT_NE(tip().find("Nothing answered on /dev/ttyUSB0 at any speed a Kenwood offers"), std::string::npos) << tip();
  EXPECT_TRUE(store.saves.empty());
}

TEST_F(TestTheRadio, WhileTransmittingItIsRefusedAndSaysSo) {
  host(0, 1);
  form.menuChosen(MenuItem::testRadio);
  EXPECT_EQ(window.messageBoxes,
            std::vector<std::string>{"The radio is transmitting. Test the radio runs only while it receives."});
  EXPECT_EQ(device.written, "TX;") << "nothing asked";
  EXPECT_EQ(form.lampColour(), kLampRed);
  EXPECT_FALSE(window.timers.contains(TimerId::radioAnswer));
}

// Under a green lamp, but the radio said it still transmits after "RX;" went out twice: the test would
// move the line to other speeds, where a last-resort "RX;" would not reach the radio.
TEST_F(TestTheRadio, WhileTheRadioSaysItStillTransmitsItIsRefusedAsUnderARedLamp) {
  form.menuChosen(MenuItem::confirmRadio);
  host(0, 1);
  form.radioBytesArrived();
  radio.staysTransmitting = true;
  host(0, 0);
  form.radioBytesArrived();  // "RX;" once more, and asked once more
  form.radioBytesArrived();
  ASSERT_EQ(form.lampColour(), kLampGreen);
  ASSERT_NE(tip().find("The radio is still transmitting"), std::string::npos) << tip();
  const std::string before = device.written;
  form.menuChosen(MenuItem::testRadio);
  EXPECT_EQ(window.messageBoxes,
            std::vector<std::string>{"The radio is transmitting. Test the radio runs only while it receives."});
  EXPECT_EQ(device.written, before) << "nothing asked";
  EXPECT_EQ(device.inForce.baud, 9600u);
  EXPECT_EQ(form.emergencyRelease().bytes(), "RX;");
  EXPECT_FALSE(window.timers.contains(TimerId::radioAnswer));
}

TEST_F(TestTheRadio, AClosedPortSaysSoAndWhy) {
  device.existing.erase(2);
  window.whileMessageBoxOpen = nullptr;
  form.portChosen(1);  // COM2, missing: "Com port error"
  window.messageBoxes.clear();
  form.menuChosen(MenuItem::testRadio);
  ASSERT_EQ(window.messageBoxes.size(), 1u);
  EXPECT_EQ(window.messageBoxes[0].rfind("COM2 is not open: Test the radio has no line to ask on.\nCOM2", 0), 0u)
      << window.messageBoxes[0];
}

// A request while the test has the line at another speed: the line is back at the settings in force
// before the command goes out, the test ends without a box, and nothing keyed is left keyed.
TEST_F(TestTheRadio, ARequestDuringTheTestGoesOutAtOnceAtTheSettingsInForceAndEndsTheTest) {
  radio.baud = 9600;
  radio.silent = true;  // at 9600 too: the test goes on to other speeds
  form.menuChosen(MenuItem::testRadio);
  for (int guard = 0; guard < 8 && device.inForce.baud != 4800; ++guard) ASSERT_TRUE(window.elapse(form, TimerId::radioAnswer));
  ASSERT_EQ(device.inForce.baud, 4800u);
  radio.silent = false;
  device.log.clear();
  host(0, 1);
  EXPECT_EQ(device.log, (std::vector<std::string>{"reconfigure 9600,n,8,1", "write ??;TX;"}))
      << "back at 9600 first; what the radio may hold of the bytes at 4800 is closed before the command";
  EXPECT_TRUE(radio.transmitting) << "the radio understood it";
  EXPECT_NE(tip().find("Test the radio stopped: a request to transmit or receive came first"), std::string::npos)
      << tip();
  host(0, 0);
  EXPECT_FALSE(radio.transmitting) << "nothing keyed is left keyed";
  for (int i = 0; i < 8; ++i) (void)window.elapse(form, TimerId::radioAnswer);
  EXPECT_FALSE(window.timers.contains(TimerId::radioTestReport));
  EXPECT_TRUE(window.messageBoxes.empty() && window.questions.empty()) << "no box for a test that was stopped";
  EXPECT_EQ(device.inForce.baud, 9600u);
}

TEST_F(TestTheRadio, AChangeOfPortDuringTheTestStopsItFirst) {
  radio.silent = true;
  form.menuChosen(MenuItem::testRadio);
  for (int guard = 0; guard < 8 && device.inForce.baud == 9600; ++guard) ASSERT_TRUE(window.elapse(form, TimerId::radioAnswer));
  form.portChosen(1);
  EXPECT_EQ(device.log.back(), "open COM2 9600,n,8,1") << "the new port opens at the settings in force, not the test's";
  EXPECT_NE(tip().find("Test the radio stopped: the port or its settings changed"), std::string::npos) << tip();
}

TEST_F(TestTheRadio, AHostRequestWhileTheQuestionWaitsIsServed) {
  radio.baud = 38400;
  window.whileMessageBoxOpen = [this] { host(0, 1); };
  window.answers = {false};
  form.menuChosen(MenuItem::testRadio);
  runTest();
  EXPECT_NE(device.written.find("TX;"), std::string::npos) << "served while the question waited";
  EXPECT_EQ(device.inForce.baud, 9600u) << "the request went out at the settings in force";
  EXPECT_EQ(form.lampColour(), kLampRed);
}

}  // namespace
}  // namespace tavilo::test
