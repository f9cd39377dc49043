// A setting the store would not save: why, on the lamp's tooltip until a save succeeds, and once on the
// problem line for each new reason; the setting is in force all the same.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "form_fixture.h"
#include "mainwindow/menu.h"
#include "ptt/lamp.h"

namespace tavilo::test {
namespace {

class SaveFailureNoteTest : public FormTest {
 protected:
  void SetUp() override {
    startAndClearRecords();
    form.panelButtonClicked();
  }
  const std::string& lampTip() { return window.toolTips[ControlId::Label3]; }
};

TEST_F(SaveFailureNoteTest, EachWayOfSavingSaysWhyItFailedUntilASaveSucceeds) {
  const std::pair<const char*, std::function<void()>> savers[] = {
      {"a menu choice", [&] { form.menuChosen(MenuItem::timeout1); }},
      {"a check box", [&] { form.checkBoxClicked(ControlId::Check2); }},
      {"a keystroke in the settings field", [&] { form.settingsTyped("4800,n,8,1"); }},
      {"a port chosen", [&] { form.portChosen(1); }},
  };
  const std::string why = "/home/op/.config/VELM.ini could not be written: No space left on device";
  for (const auto& [what, save] : savers) {
    window.problems.clear();
    store.readOnly = true;
    store.whyReadOnly = why;
    save();
    EXPECT_EQ(lampTip(), std::string(kLampToolTip) + "\nSettings not saved: " + why) << what;
    EXPECT_EQ(window.problems, (std::vector<std::string>{"Settings not saved: " + why})) << what;
    save();
    EXPECT_EQ(window.problems.size(), 1u) << what << ": the same reason goes to the problem line once";
    store.readOnly = false;
    form.checkBoxClicked(ControlId::Check1);
    EXPECT_EQ(lampTip(), kLampToolTip) << what << ": a save that succeeds takes the note away";
  }
}

TEST_F(SaveFailureNoteTest, AStoreThatCannotTellWhyStillSaysTheSettingWasNotSaved) {
  store.readOnly = true;
  form.checkBoxClicked(ControlId::Check2);
  EXPECT_EQ(lampTip(), std::string(kLampToolTip) + "\nSettings not saved");
  EXPECT_EQ(form.control(ControlId::Check2).value, 1) << "in force all the same";
}

TEST_F(SaveFailureNoteTest, ANewReasonIsToldAgain) {
  store.readOnly = true;
  store.whyReadOnly = "VELM.ini could not be written: Permission denied";
  form.checkBoxClicked(ControlId::Check2);
  store.whyReadOnly = "VELM.ini would grow above 1 MiB";
  form.checkBoxClicked(ControlId::Check2);
  EXPECT_EQ(window.problems,
            (std::vector<std::string>{"Settings not saved: VELM.ini could not be written: Permission denied",
                                      "Settings not saved: VELM.ini would grow above 1 MiB"}));
  EXPECT_EQ(lampTip(), std::string(kLampToolTip) + "\nSettings not saved: VELM.ini would grow above 1 MiB");
}

}  // namespace
}  // namespace tavilo::test
