// The start-up sequence from the stored settings.
#include "form_fixture.h"
#include "settings/stored_values.h"
#include "ptt/lamp.h"
#include "serial/port_messages.h"

namespace tavilo::test {
namespace {

using StartupTest = FormTest;
using Saves = std::vector<std::string>;

TEST_F(StartupTest, AnEmptyStoreOpensCom1WithTheDefaultsAndLeavesTheWindowCompact) {
  form.load();
  EXPECT_EQ(hook.registeredName, "TAVILOFUNC");
  EXPECT_EQ(hook.hooks, 1);
  EXPECT_EQ(form.msgId(), *hook.id);
  EXPECT_EQ(store.lastApplication, "VELM");
  EXPECT_EQ(device.log, (std::vector<std::string>{"open COM1 9600,n,8,1", "close", "open COM1 9600,n,8,1"}))
      << "opened by the settings procedure, then by the port procedure";
  EXPECT_EQ(store.saves, (Saves{"Com/Settings=9600,n,8,1", "Com/ComPort=1"})) << "Win keys appear only on a click";
  EXPECT_EQ(window.texts[ControlId::Text1], "9600,n,8,1");
  EXPECT_EQ(window.listIndex, 0);
  EXPECT_FALSE(form.takeStartMinimized());
  EXPECT_EQ(window.topmostCalls, std::vector<bool>{false}) << "start-up always says where the window stacks";
  EXPECT_FLOAT_EQ(form.frameWidth(), 120);
  EXPECT_FLOAT_EQ(window.outer, 1185 + 120);
  EXPECT_EQ(window.texts.count(ControlId::Command1), 0u) << "the panel stays closed";
  EXPECT_EQ(window.boxes[ControlId::Label3], controlLayout(ControlId::Shape1).box);
  EXPECT_TRUE(window.messageBoxes.empty());
  host(0, 1);
  EXPECT_EQ(device.written, "TX;");
}

struct StoredCase {
  const char* what;
  std::map<std::string, std::string> stored;
  int listIndex;
  std::int16_t check1, check2;
  bool minimized, topmost;
  std::string openPort;  // the device's last open
  bool portOpen;
  std::vector<std::string> boxes;
  Saves saves;
};

TEST_F(StartupTest, StoredValuesComeBackIntoTheControls) {
  const StoredCase cases[] = {
      {"Min=1", {{"Win/Min", "1"}}, 0, 1, 0, true, false, "open COM1 9600,n,8,1", true, {},
       {"Com/Settings=9600,n,8,1", "Com/ComPort=1", "Win/Min=1"}},
      {"Top=1", {{"Win/Top", "1"}}, 0, 0, 1, false, true, "open COM1 9600,n,8,1", true, {},
       {"Com/Settings=9600,n,8,1", "Com/ComPort=1", "Win/Top=1"}},
      {"Min=2 minimizes, Top=2 is not on top", {{"Win/Min", "2"}, {"Win/Top", "2"}}, 0, 2, 2, true, false,
       "open COM1 9600,n,8,1", true, {}, {"Com/Settings=9600,n,8,1", "Com/ComPort=1", "Win/Min=2", "Win/Top=2"}},
      {"Min=0 and Top=0 stored run nothing", {{"Win/Min", "0"}, {"Win/Top", "0"}}, 0, 0, 0, false, false,
       "open COM1 9600,n,8,1", true, {}, {"Com/Settings=9600,n,8,1", "Com/ComPort=1"}},
      {"Min=1.5 rounds to 2", {{"Win/Min", "1.5"}}, 0, 2, 0, true, false, "open COM1 9600,n,8,1", true, {},
       {"Com/Settings=9600,n,8,1", "Com/ComPort=1", "Win/Min=2"}},
      {"Min=3 is not taken by a check box", {{"Win/Min", "3"}}, 0, 0, 0, false, false, "open COM1 9600,n,8,1", true,
       {}, {"Com/Settings=9600,n,8,1", "Com/ComPort=1"}},
      {"Top=70000 does not fit", {{"Win/Top", "70000"}}, 0, 0, 0, false, false, "open COM1 9600,n,8,1", true, {},
       {"Com/Settings=9600,n,8,1", "Com/ComPort=1"}},
      {"ComPort=3", {{"Com/ComPort", "3"}}, 2, 0, 0, false, false, "open COM3 9600,n,8,1", true, {},
       {"Com/Settings=9600,n,8,1", "Com/ComPort=3"}},
      {"ComPort=2.5 is COM3", {{"Com/ComPort", "2.5"}}, 2, 0, 0, false, false, "open COM3 9600,n,8,1", true, {},
       {"Com/Settings=9600,n,8,1", "Com/ComPort=3"}},
      {"ComPort=7 selects nothing", {{"Com/ComPort", "7"}}, -1, 0, 0, false, false, "open COM1 9600,n,8,1", true, {},
       {"Com/Settings=9600,n,8,1"}},
      {"ComPort=0 selects nothing", {{"Com/ComPort", "0"}}, -1, 0, 0, false, false, "open COM1 9600,n,8,1", true, {},
       {"Com/Settings=9600,n,8,1"}},
      {"ComPort a letter selects nothing", {{"Com/ComPort", "B"}}, -1, 0, 0, false, false, "open COM1 9600,n,8,1",
       true, {}, {"Com/Settings=9600,n,8,1"}},
      {"ComPort=2 missing", {{"Com/ComPort", "2"}}, 1, 0, 0, false, false, "open COM2 9600,n,8,1", false,
       {std::string(kComPortError)}, {"Com/Settings=9600,n,8,1", "Com/ComPort=2"}},
      {"rejected settings: initial settings in force, no message", {{"Com/Settings", "9600,x,8,1"}}, 0, 0, 0, false,
       false, "open COM1 9600,n,8,1", true, {}, {"Com/Settings=9600,x,8,1", "Com/ComPort=1"}},
      {"other settings", {{"Com/Settings", "4800,e,7,2"}}, 0, 0, 0, false, false, "open COM1 4800,e,7,2", true, {},
       {"Com/Settings=4800,e,7,2", "Com/ComPort=1"}},
  };
  for (const StoredCase& c : cases) {
    FakeDevice dev;
    dev.existing.erase(2);
    SerialControl serialControl{dev};
    FakeStore st;
    st.values = c.stored;
    FakeWindow win;
    FakeHook hk;
    Form f{serialControl, st, win, hk};
    f.load();
    EXPECT_EQ(f.control(ControlId::Combo1).listIndex, c.listIndex) << c.what;
    EXPECT_EQ(win.listIndex, c.listIndex) << c.what;
    EXPECT_EQ(f.control(ControlId::Check1).value, c.check1) << c.what;
    EXPECT_EQ(f.control(ControlId::Check2).value, c.check2) << c.what;
    EXPECT_EQ(f.takeStartMinimized(), c.minimized) << c.what;
    EXPECT_EQ(win.topmost, c.topmost) << c.what;
    EXPECT_EQ(dev.log.back(), c.openPort) << c.what;
    EXPECT_EQ(serialControl.portOpen(), c.portOpen) << c.what;
    EXPECT_EQ(win.messageBoxes, c.boxes) << c.what;
    EXPECT_EQ(st.saves, c.saves) << c.what;
    EXPECT_FLOAT_EQ(win.outer, 1185 + 120) << c.what;
  }
}

TEST_F(StartupTest, RunMinimizedIsTakenOnceAsTheWindowIsFirstShown) {
  store.values["Win/Min"] = "1";
  form.load();
  EXPECT_TRUE(form.takeStartMinimized());
  EXPECT_FALSE(form.takeStartMinimized()) << "only the start is minimized";
}

TEST_F(StartupTest, RejectedStoredSettingsAreShownUnchangedInTheField) {
  store.values["Com/Settings"] = "9600,x,8,1";
  form.load();
  EXPECT_EQ(window.texts[ControlId::Text1], "9600,x,8,1");
  EXPECT_EQ(describe(serial.settings()), "9600,n,8,1");
}

TEST_F(StartupTest, HostMessagesAreServedWhileComPortErrorIsOpen) {
  store.values["Com/ComPort"] = "2";
  device.existing.erase(2);
  Colour lampDuringBox = 0;
  window.whileMessageBoxOpen = [&] {
    host(0, 1);
    lampDuringBox = form.lampColour();
  };
  form.load();
  ASSERT_EQ(window.messageBoxes.size(), 1u);
  EXPECT_EQ(lampDuringBox, kLampGreen) << "the port is closed, so the request fails quietly";
  EXPECT_NE(window.toolTips[ControlId::Label3].find("not sent"), std::string::npos) << "but it was served";
}

TEST_F(StartupTest, AFailedRegistrationLeavesTheHostLinkDeafAndStartUpGoesOn) {
  hook.id = std::nullopt;
  form.load();
  EXPECT_EQ(form.msgId(), 0u);
  form.windowMessage(0, 0, 1);
  EXPECT_EQ(device.written, "");
  EXPECT_EQ(device.log.back(), "open COM1 9600,n,8,1");
}

TEST_F(StartupTest, AFailedHookSkipsOnlyThatStep) {
  hook.hookFails = true;
  store.values["Win/Top"] = "1";
  form.load();
  EXPECT_EQ(device.log.back(), "open COM1 9600,n,8,1");
  EXPECT_TRUE(window.topmost);
  EXPECT_EQ(window.boxes[ControlId::Label3], controlLayout(ControlId::Shape1).box);
  host(0, 1);
  EXPECT_EQ(device.written, "TX;") << "the message number was registered all the same";
}

TEST_F(StartupTest, UnreadableValuesReadAsTheirDefaults) {
  store.values = {{"Com/Settings", "4800,n,8,1"}, {"Com/ComPort", "3"}, {"Win/Min", "1"}, {"Win/Top", "1"}};
  store.unreadable = {"Com/Settings", "Com/ComPort", "Win/Min", "Win/Top"};
  form.load();
  EXPECT_EQ(text1(), "9600,n,8,1");
  EXPECT_EQ(form.control(ControlId::Combo1).listIndex, 0);
  EXPECT_EQ(device.log.back(), "open COM1 9600,n,8,1") << "the radio can still be keyed";
  EXPECT_FALSE(form.takeStartMinimized());
  EXPECT_FALSE(window.topmost);
  EXPECT_TRUE(window.messageBoxes.empty());
  EXPECT_TRUE(store.saves.empty()) << "the defaults stand in for the values, they do not replace them";
  EXPECT_EQ(store.values["Com/Settings"], "4800,n,8,1");
}

TEST_F(StartupTest, ValuesLongerThanAnyValueCanBeReadAsUnreadable) {
  const std::string longest = "1" + std::string(kLongestStoredValue - 1, ' ');  // reads as 1
  const std::string tooLong = "9600,n,8," + std::string(kLongestStoredValue, '1');
  store.values = {{"Com/Settings", tooLong}, {"Com/ComPort", "2." + std::string(kLongestStoredValue, '0')},
                  {"Win/Min", longest}, {"Win/Top", longest + " "}};
  form.load();
  EXPECT_EQ(text1(), "9600,n,8,1") << "the default stands in";
  EXPECT_EQ(device.log.back(), "open COM1 9600,n,8,1");
  EXPECT_FALSE(window.topmost);
  EXPECT_EQ(store.saves, std::vector<std::string>{"Win/Min=1"}) << "the long values stay as they were stored";
  EXPECT_EQ(form.control(ControlId::Check1).value, 1) << "a value of exactly the longest length is read";
  EXPECT_EQ(form.control(ControlId::Check2).value, 0);
  store.values["Com/Settings"] = tooLong;
  form.panelButtonClicked();
  form.textFocusLost();
  form.focusChangeComplete();
  EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{"Invalid comport settings"}));
}

TEST_F(StartupTest, OnlyTheValueThatCouldNotBeReadIsLeftUnsaved) {
  store.values = {{"Com/Settings", "4800,n,8,1"}, {"Com/ComPort", "3"}};
  store.unreadable = {"Com/ComPort"};
  form.load();
  EXPECT_EQ(store.saves, (std::vector<std::string>{"Com/Settings=4800,n,8,1"}));
  EXPECT_EQ(device.log.back(), "open COM1 4800,n,8,1");
  // What the user chooses afterwards is saved as always.
  form.portChosen(1);
  EXPECT_EQ(store.values["Com/ComPort"], "2");
}

TEST_F(StartupTest, AStoreThatCanNeitherBeReadNorWrittenStillOpensTheDefaultPort) {
  store.unreadable = {"Com/Settings", "Com/ComPort", "Win/Min", "Win/Top"};
  store.readOnly = true;
  form.load();
  EXPECT_EQ(comport.portOpen(), true);
  EXPECT_EQ(device.log.back(), "open COM1 9600,n,8,1");
  // Nothing was to be saved at start-up, so nothing failed; a port chosen later says it.
  EXPECT_TRUE(window.messageBoxes.empty());
  form.portChosen(1);
  EXPECT_EQ(window.messageBoxes, (std::vector<std::string>{std::string(kComPortError)}));
}

TEST_F(StartupTest, UnknownWidthsLeaveTheFrameWidthZero) {
  window.widthsUnknown = true;
  form.load();
  EXPECT_FLOAT_EQ(form.frameWidth(), 0);
  EXPECT_FLOAT_EQ(window.outer, 1185);
}

TEST_F(StartupTest, ARefusedWidthDoesNotStopTheRest) {
  window.refuseWidths = true;
  form.load();
  EXPECT_EQ(window.boxes[ControlId::Label3], controlLayout(ControlId::Shape1).box);
}

TEST_F(StartupTest, StoredTextEqualToTheFieldsInitialTextChangesNothing) {
  store.values["Com/Settings"] = "Text1";
  form.load();
  EXPECT_EQ(store.saves, (Saves{"Com/ComPort=1"})) << "the text did not change, so nothing ran for it";
}

}  // namespace
}  // namespace tavilo::test
