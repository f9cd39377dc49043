// The window's menu: the modem lines raised and lowered, and About.
#include "form_fixture.h"
#include "mainwindow/version.h"
#include "ptt/lamp.h"
#include "serial/port_messages.h"

namespace tavilo::test {
namespace {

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

}  // namespace
}  // namespace tavilo::test
