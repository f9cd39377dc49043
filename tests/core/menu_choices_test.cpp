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

TEST_F(ModemLineMenuTest, AboutGivesNameVersionCopyrightLicenceAndWhereToReportProblems) {
  form.menuChosen(MenuItem::about);
  ASSERT_EQ(window.messageBoxes.size(), 1u);
  const std::vector<std::string> lines = {
      std::string(kCaption),
      "Version " + std::string(kVersion),
      std::string(kCopyright),
      "Free software under the " + std::string(kLicence),
      "Report problems at " + std::string(kReportProblemsAt),
  };
  std::string wanted;
  for (const std::string& line : lines) wanted += (wanted.empty() ? "" : "\n") + line;
  EXPECT_EQ(window.messageBoxes[0], wanted);
  // The build's values, not empty ones: the licence's own copyright line and an address to write to.
  EXPECT_EQ(kCopyright.substr(0, 10), "Copyright ");
  EXPECT_EQ(kReportProblemsAt.substr(0, 8), "https://");
  EXPECT_FALSE(kLicence.empty());
  EXPECT_TRUE(device.log.empty());
}

}  // namespace
}  // namespace tavilo::test
