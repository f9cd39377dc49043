// The window's menu: the modem lines raised (once the operator has said yes) and lowered, and About.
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

constexpr std::string_view kRaiseDtr = "Raising DTR keys radios and interfaces set for PTT on DTR. Raise it?";
constexpr std::string_view kRaiseRts = "Raising RTS keys radios and interfaces set for PTT on RTS. Raise it?";

TEST_F(ModemLineMenuTest, RaisingALineStoresItAndOpensThePortAgainWithIt) {
  EXPECT_FALSE(window.menuChecks[MenuItem::dtrHigh]);
  window.answers = {true, true};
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
  window.answers = {true};
  form.menuChosen(MenuItem::rtsHigh);
  EXPECT_EQ(device.log, (std::vector<std::string>{"write TX;", "write RX;", "close", "open COM1 9600,n,8,1 RTS"}));
  EXPECT_EQ(window.lamp, kLampGreen);
}

TEST_F(ModemLineMenuTest, AFailedStepSaysComPortErrorAndTheCheckShowsWhatIsStored) {
  store.readOnly = true;
  window.answers = {true};
  form.menuChosen(MenuItem::dtrHigh);
  EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kComPortError)}));
  EXPECT_FALSE(window.menuChecks[MenuItem::dtrHigh]);
  EXPECT_EQ(device.lines, ModemLines{});
}

// Each line, asked about before it is raised: the operator's No (or the default, Enter) leaves the line,
// the store and the port as they were, keyed or not.
struct RaiseQuestionCase {
  const char* name;
  MenuItem item;
  std::string_view question;
  bool keyed;
  friend void PrintTo(const RaiseQuestionCase& c, std::ostream* os) { *os << c.name; }
};

class RaiseQuestionTest : public ModemLineMenuTest, public ::testing::WithParamInterface<RaiseQuestionCase> {};

TEST_P(RaiseQuestionTest, NoLeavesTheLineTheStoreAndThePortAsTheyWere) {
  const RaiseQuestionCase& c = GetParam();
  if (c.keyed) host(0, 1);
  device.log.clear();
  const auto valuesBefore = store.values;
  form.menuChosen(c.item);
  EXPECT_EQ(window.questions, (std::vector<std::string>{std::string(c.question)}));
  EXPECT_TRUE(device.log.empty()) << "nothing sent, the port not opened again";
  EXPECT_EQ(store.values, valuesBefore);
  EXPECT_TRUE(store.saves.empty());
  EXPECT_EQ(device.lines, ModemLines{});
  EXPECT_FALSE(window.menuChecks[c.item]);
  EXPECT_EQ(window.lamp, c.keyed ? kLampRed : kLampGreen);
  EXPECT_TRUE(window.messageBoxes.empty());
}

TEST_P(RaiseQuestionTest, YesRaisesTheLineAfterTheKeyedRadioWentToReceive) {
  const RaiseQuestionCase& c = GetParam();
  if (c.keyed) host(0, 1);
  device.log.clear();
  window.answers = {true};
  form.menuChosen(c.item);
  EXPECT_EQ(window.questions, (std::vector<std::string>{std::string(c.question)}));
  const std::string line = c.item == MenuItem::dtrHigh ? "DTR" : "RTS";
  std::vector<std::string> wanted{"close", "open COM1 9600,n,8,1 " + line};
  if (c.keyed) wanted.insert(wanted.begin(), "write RX;");
  EXPECT_EQ(device.log, wanted);
  EXPECT_EQ(store.values["Com/" + line], "1");
  EXPECT_TRUE(window.menuChecks[c.item]);
}

INSTANTIATE_TEST_SUITE_P(
    EachLine, RaiseQuestionTest,
    ::testing::Values(RaiseQuestionCase{"DtrWhileReceiving", MenuItem::dtrHigh, kRaiseDtr, false},
                      RaiseQuestionCase{"DtrWhileTransmitting", MenuItem::dtrHigh, kRaiseDtr, true},
                      RaiseQuestionCase{"RtsWhileReceiving", MenuItem::rtsHigh, kRaiseRts, false},
                      RaiseQuestionCase{"RtsWhileTransmitting", MenuItem::rtsHigh, kRaiseRts, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModemLineMenuTest, LoweringALineNeverAsks) {
  store.values["Com/DTR"] = "1";
  store.values["Com/RTS"] = "1";
  form.menuChosen(MenuItem::dtrHigh);
  form.menuChosen(MenuItem::rtsHigh);
  EXPECT_TRUE(window.questions.empty());
  EXPECT_EQ(store.values["Com/DTR"], "0");
  EXPECT_EQ(store.values["Com/RTS"], "0");
  EXPECT_EQ(device.lines, ModemLines{});
}

TEST_F(ModemLineMenuTest, TheHostIsServedWhileTheQuestionIsOpen) {
  window.whileMessageBoxOpen = [&] { host(0, 1); };
  window.answers = {true};
  form.menuChosen(MenuItem::rtsHigh);
  // The transmit served inside the question is released before the line goes up.
  EXPECT_EQ(device.log, (std::vector<std::string>{"write TX;", "write RX;", "close", "open COM1 9600,n,8,1 RTS"}));
  EXPECT_EQ(window.lamp, kLampGreen);
}

TEST_F(ModemLineMenuTest, AnEndWhileTheQuestionIsOpenRaisesNothing) {
  window.whileMessageBoxOpen = [&] {
    host(0, 1);
    form.closing();
  };
  window.answers = {true};
  form.menuChosen(MenuItem::dtrHigh);
  EXPECT_EQ(device.log, (std::vector<std::string>{"write TX;", "write RX;"}));
  EXPECT_EQ(store.values.count("Com/DTR"), 0u);
  EXPECT_EQ(device.lines, ModemLines{});
}

TEST_F(ModemLineMenuTest, TheLampsTooltipShowsARaisedLineForAsLongAsThePortHoldsIt) {
  const std::string tip(kLampToolTip);
  const std::string dtrNote = "DTR high: the line is raised, and keys radios and interfaces set for PTT on DTR";
  const std::string rtsNote = "RTS high: the line is raised, and keys radios and interfaces set for PTT on RTS";
  window.answers = {true, true};
  form.menuChosen(MenuItem::dtrHigh);
  EXPECT_EQ(window.toolTips[ControlId::Label3], tip + "\n" + dtrNote);
  form.menuChosen(MenuItem::rtsHigh);
  EXPECT_EQ(window.toolTips[ControlId::Label3], tip + "\n" + dtrNote + "\n" + rtsNote);
  // A port that does not open holds no line up: its failure is the note instead.
  device.existing.erase(2);
  form.portChosen(1);
  EXPECT_EQ(window.toolTips[ControlId::Label3].find("DTR high"), std::string::npos);
  form.portChosen(0);
  form.menuChosen(MenuItem::dtrHigh);
  form.menuChosen(MenuItem::rtsHigh);
  EXPECT_EQ(window.toolTips[ControlId::Label3], tip);
}

TEST_F(ModemLineMenuTest, ALineStoredRaisedShowsOnTheTooltipFromTheStart) {
  FakeDevice otherDevice;
  SerialControl otherSerial{otherDevice};
  FakeStore otherStore;
  otherStore.values["Com/RTS"] = "1";
  FakeWindow otherWindow;
  FakeHook otherHook;
  Form other{otherSerial, otherStore, otherWindow, otherHook};
  other.load();
  EXPECT_EQ(otherWindow.toolTips[ControlId::Label3],
            std::string(kLampToolTip) + "\nRTS high: the line is raised, and keys radios and interfaces set for PTT on RTS");
  EXPECT_TRUE(otherWindow.questions.empty()) << "a stored choice was made knowingly: start-up asks nothing";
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
