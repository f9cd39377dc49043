// Why a port would not open, in words on the lamp's tooltip, until it opens.
#include "form_fixture.h"
#include "ptt/lamp.h"
#include "serial/port_messages.h"

namespace tavilo::test {
namespace {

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
