// The options panel, "always on top" and "run minimized".
#include "form_fixture.h"

namespace tavilo::test {
namespace {

constexpr ControlId kOptions[] = {ControlId::Combo1, ControlId::Text1, ControlId::Check1, ControlId::Check2};

class WindowOptionsTest : public FormTest {
 protected:
  void SetUp() override { startAndClearRecords(); }
};

TEST_F(WindowOptionsTest, ThePanelOpensToTheExpandedWidthAndClosesToTheCompactOne) {
  // Frame 120: compact client 1185 (the button with equal margins), expanded 3855 + one frame of margin.
  EXPECT_FLOAT_EQ(window.outer, 1185 + 120);
  form.panelButtonClicked();
  EXPECT_EQ(window.texts[ControlId::Command1], "&Less<<");
  EXPECT_FLOAT_EQ(window.outer, 3855 + 2 * 120);
  for (ControlId id : kOptions) EXPECT_TRUE(window.enabled[id]) << controlLayout(id).name;
  form.panelButtonClicked();
  EXPECT_EQ(window.texts[ControlId::Command1], "&More>>");
  EXPECT_EQ(form.control(ControlId::Command1).text, "&More>>");
  EXPECT_FLOAT_EQ(window.outer, 1185 + 120);
  for (ControlId id : kOptions) EXPECT_FALSE(window.enabled[id]) << controlLayout(id).name;
}

TEST_F(WindowOptionsTest, ARefusedWidthLeavesTheWindowAsItWas) {
  window.refuseWidths = true;
  const Twips before = window.outer;
  form.panelButtonClicked();
  EXPECT_FLOAT_EQ(window.outer, before);
  EXPECT_EQ(window.texts[ControlId::Command1], "&Less<<");
}

TEST_F(WindowOptionsTest, TopPutsTheWindowOnTopAndStoresTheChoice) {
  form.checkBoxClicked(ControlId::Check2);
  EXPECT_EQ(window.topmostCalls, std::vector<bool>{true});
  EXPECT_EQ(store.values["Win/Top"], "1");
  EXPECT_EQ(window.checks[ControlId::Check2], 1);
  form.checkBoxClicked(ControlId::Check2);
  EXPECT_EQ(window.topmostCalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(store.values["Win/Top"], "0");
  EXPECT_FALSE(window.topmost);
}

TEST_F(WindowOptionsTest, RunMinimizedOnlyStoresTheChoice) {
  const Twips before = window.outer;
  form.checkBoxClicked(ControlId::Check1);
  EXPECT_EQ(store.saves, (std::vector<std::string>{"Win/Min=1"}));
  EXPECT_FALSE(form.takeStartMinimized()) << "only start-up minimizes the window";
  EXPECT_FLOAT_EQ(window.outer, before);
  EXPECT_TRUE(window.topmostCalls.empty());
}

TEST_F(WindowOptionsTest, AGreyedBoxIsCheckedByAClick) {
  store.values["Win/Top"] = "2";
  FakeDevice device2;
  SerialControl serial2{device2};
  FakeWindow window2;
  FakeHook hook2;
  Form fresh{serial2, store, window2, hook2};
  fresh.load();
  EXPECT_EQ(window2.checks[ControlId::Check2], 2);
  EXPECT_FALSE(window2.topmost) << "only 1 puts the window on top";
  fresh.checkBoxClicked(ControlId::Check2);
  EXPECT_EQ(window2.checks[ControlId::Check2], 1);
  EXPECT_TRUE(window2.topmost);
}

TEST_F(WindowOptionsTest, AStoreThatCannotBeWrittenStillAppliesTop) {
  store.readOnly = true;
  form.checkBoxClicked(ControlId::Check2);
  EXPECT_TRUE(window.topmost);
}

TEST_F(WindowOptionsTest, LabelAccessKeysMoveTheFocusToTheNextControlThatCanTakeIt) {
  for (ControlId label : {ControlId::Label1, ControlId::Label2})
    EXPECT_EQ(form.focusTargetOfLabel(label), ControlId::Command1) << "Check1 is disabled while the panel is closed";
  form.panelButtonClicked();
  for (ControlId label : {ControlId::Label1, ControlId::Label2})
    EXPECT_EQ(form.focusTargetOfLabel(label), ControlId::Check1);
  EXPECT_EQ(form.focusTargetOfLabel(ControlId::Label3), ControlId::Combo1) << "after the last comes the first";
  EXPECT_EQ(form.focusTargetOfLabel(ControlId::Shape1), std::nullopt);
}

TEST_F(WindowOptionsTest, TopIsEnabledUntilThePanelHasOpenedAndClosedOnce) {
  EXPECT_TRUE(form.control(ControlId::Check2).enabled);
  form.panelButtonClicked();
  form.panelButtonClicked();
  EXPECT_FALSE(form.control(ControlId::Check2).enabled);
}

}  // namespace
}  // namespace tavilo::test
