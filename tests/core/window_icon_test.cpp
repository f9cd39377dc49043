// The window's icon as the core chooses it: the lamp's colour, the amber mark while the radio says
// otherwise, and grey while no port is open, whatever the lamp and the radio say; the window is told
// when the icon changes, and only then, at most every kIconFollowsLampEvery, the one chosen last.
#include <functional>
#include <string>
#include <vector>

#include "fake_radio.h"
#include "form_fixture.h"
#include "ptt/lamp.h"

namespace tavilo::test {
namespace {

TEST(WindowIconChoice, GreyWhileNoPortIsOpenElseTheLampsColourWithTheMarkWhileUnconfirmed) {
  const struct {
    bool lampRed, unconfirmed, portOpen;
    WindowIcon icon;
  } cases[] = {
      {false, false, true, WindowIcon::receive},
      {true, false, true, WindowIcon::transmit},
      {false, true, true, WindowIcon::receiveUnconfirmed},
      {true, true, true, WindowIcon::transmitUnconfirmed},
      {false, false, false, WindowIcon::noPort},
      {true, false, false, WindowIcon::noPort},
      {false, true, false, WindowIcon::noPort},
      {true, true, false, WindowIcon::noPort},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windowIconFor(c.lampRed, c.unconfirmed, c.portOpen), c.icon)
        << "lamp " << (c.lampRed ? "red" : "green") << (c.unconfirmed ? ", unconfirmed" : "")
        << (c.portOpen ? ", port open" : ", no port");
  }
}

// A form on the fakes, with a radio that answers "IF;" (or stays silent).
struct Rig {
  FakeDevice device;
  SerialControl serial{device};
  FakeStore store;
  FakeWindow window;
  FakeHook hook;
  FakeRadio radio{device};
  Form form{serial, store, window, hook, std::chrono::minutes(1)};

  void host(std::int64_t state) { form.windowMessage(*hook.id, 0, state); }
  // The icon's period runs out, if it runs: the window is told what was chosen last, if anything new.
  void iconFollows() { (void)window.elapse(form, TimerId::windowIcon); }
};

struct Step {
  const char* what;
  std::function<void(Rig&)> act;
  Colour lamp;                        // the lamp keeps its own colours, whatever the icon shows
  std::optional<WindowIcon> newIcon;  // the icon the window is told of last; none: told nothing
};

struct Scenario {
  const char* name;
  std::function<void(Rig&)> before;  // before start-up
  std::vector<Step> steps;
};

void start(Rig& r) { r.form.load(); }
void choosePort(Rig& r, int port) { r.form.portChosen(port - 1); }

const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> all = {
      {"a stored port that fails to open at start-up",
       [](Rig& r) {
         r.store.values["Com/ComPort"] = "3";
         r.device.existing.erase(3);
       },
       {{"start-up", start, kLampGreen, WindowIcon::noPort},
        {"a transmit request meets the closed port", [](Rig& r) { r.host(1); }, kLampGreen, std::nullopt},
        {"COM1 chosen: it opens", [](Rig& r) { choosePort(r, 1); }, kLampGreen, WindowIcon::receive},
        {"a transmit request", [](Rig& r) { r.host(1); }, kLampRed, WindowIcon::transmit},
        {"another transmit request", [](Rig& r) { r.host(1); }, kLampRed, std::nullopt}}},
      {"a change to a port that fails, and back",
       [](Rig&) {},
       {{"start-up", start, kLampGreen, WindowIcon::receive},
        {"a transmit request", [](Rig& r) { r.host(1); }, kLampRed, WindowIcon::transmit},
        {"COM3, missing, chosen: released, closed", [](Rig& r) {
           r.device.existing.erase(3);
           choosePort(r, 3);
         }, kLampGreen, WindowIcon::noPort},
        {"a receive request meets the closed port", [](Rig& r) { r.host(0); }, kLampGreen, std::nullopt},
        {"COM1 chosen again: it opens", [](Rig& r) { choosePort(r, 1); }, kLampGreen, WindowIcon::receive}}},
      {"the same port opening again once its device is back",
       [](Rig& r) { r.device.existing.erase(1); },
       {{"start-up", start, kLampGreen, WindowIcon::noPort},
        {"the device back, the settings field left: the port opens", [](Rig& r) {
           r.device.existing.insert(1);
           r.form.textFocusLost();
           r.form.focusChangeComplete();
         }, kLampGreen, WindowIcon::receive}}},
      {"a close that dropped the release leaves the lamp red, and no port",
       [](Rig&) {},
       {{"start-up", start, kLampGreen, WindowIcon::receive},
        {"a transmit request", [](Rig& r) { r.host(1); }, kLampRed, WindowIcon::transmit},
        {"COM3, missing, chosen: the close drops what was queued", [](Rig& r) {
           r.device.dropsOnClose = true;
           r.device.existing.erase(3);
           choosePort(r, 3);
           r.device.dropsOnClose = false;
         }, kLampRed, WindowIcon::noPort},
        {"COM1 chosen again: its radio may transmit", [](Rig& r) { choosePort(r, 1); }, kLampRed,
         WindowIcon::transmit}}},
      {"a radio that does not answer, and then no port",
       [](Rig& r) {
         r.store.values["Com/Confirm"] = "1";
         r.radio.silent = true;
       },
       {{"start-up", start, kLampGreen, WindowIcon::receive},
        {"a transmit request the radio does not confirm", [](Rig& r) {
           r.host(1);
           ASSERT_TRUE(r.window.elapse(r.form, TimerId::radioAnswer));
         }, kLampRed, WindowIcon::transmitUnconfirmed},
        {"COM3, missing, chosen", [](Rig& r) {
           r.device.existing.erase(3);
           choosePort(r, 3);
         }, kLampGreen, WindowIcon::noPort},
        {"COM1 chosen again: the radio's silence still stands", [](Rig& r) { choosePort(r, 1); }, kLampGreen,
         WindowIcon::receiveUnconfirmed},
        {"the radio answers again and agrees", [](Rig& r) {
           r.radio.silent = false;
           // The query the release asked on COM1 still waits out its time, then the next one goes.
           EXPECT_TRUE(r.window.elapse(r.form, TimerId::radioAnswer));
           r.host(0);
           r.form.radioBytesArrived();
         }, kLampGreen, WindowIcon::receive}}},
  };
  return all;
}

TEST(WindowIconThroughTheForm, FollowsTheLampTheRadiosWordAndWhetherAPortIsOpen) {
  for (const Scenario& scenario : scenarios()) {
    Rig rig;
    scenario.before(rig);
    for (const Step& step : scenario.steps) {
      const std::size_t toldBefore = rig.window.icons.size();
      step.act(rig);
      rig.iconFollows();
      const std::string what = std::string(scenario.name) + ", " + step.what;
      EXPECT_EQ(rig.window.lamp, step.lamp) << what << ": the lamp";
      if (step.newIcon) {
        ASSERT_GT(rig.window.icons.size(), toldBefore) << what << ": the window is told of the icon";
        EXPECT_EQ(rig.window.icons.back(), *step.newIcon) << what;
      } else {
        EXPECT_EQ(rig.window.icons.size(), toldBefore) << what << ": nothing changed, the window is told nothing";
      }
      for (std::size_t i = 1; i < rig.window.icons.size(); ++i) {
        EXPECT_NE(rig.window.icons[i], rig.window.icons[i - 1]) << what << ": told only when it changes";
      }
    }
  }
}

TEST_F(FormTest, TheWindowIsToldItsIconAtStartUpAlsoWhenItIsTheOneItShowsAlready) {
  form.load();
  ASSERT_TRUE(window.elapse(form, TimerId::windowIcon)) << "start-up chooses the first icon";
  ASSERT_FALSE(window.icons.empty());
  EXPECT_EQ(window.icons.back(), WindowIcon::receive);
}

TEST(WindowIconPace, ManyChangesWithinOnePeriodReachTheWindowAsOneIconTheLast) {
  const struct {
    const char* what;
    int requests;  // alternating transmit and receive, starting with transmit
    std::optional<WindowIcon> told;
  } cases[] = {
      {"one transmit request", 1, WindowIcon::transmit},
      {"transmit and back to receive", 2, std::nullopt},
      {"a flood that ends transmitting", 1001, WindowIcon::transmit},
      {"a flood that ends receiving", 1000, std::nullopt},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.form.load();
    rig.iconFollows();
    const std::vector<WindowIcon> atStart = rig.window.icons;
    ASSERT_EQ(atStart, std::vector{WindowIcon::receive}) << c.what;
    for (int i = 0; i < c.requests; ++i) {
      rig.host(i % 2 == 0 ? 1 : 0);
      ASSERT_EQ(rig.window.icons, atStart) << c.what << ": nothing before the period is over";
      ASSERT_EQ(rig.window.timers.at(TimerId::windowIcon), kIconFollowsLampEvery)
          << c.what << ": the icon's period runs, from the first change";
    }
    EXPECT_EQ(rig.window.lamp, c.requests % 2 == 1 ? kLampRed : kLampGreen) << c.what << ": the lamp is drawn at once";
    ASSERT_TRUE(rig.window.elapse(rig.form, TimerId::windowIcon)) << c.what;
    std::vector<WindowIcon> wanted = atStart;
    if (c.told) wanted.push_back(*c.told);
    EXPECT_EQ(rig.window.icons, wanted) << c.what << ": the last icon chosen, once, and only if it is new";
    EXPECT_FALSE(rig.window.timers.contains(TimerId::windowIcon)) << c.what << ": nothing more to show";
  }
}

TEST(WindowIconPace, AChangeAfterThePeriodStartsTheNextOne) {
  Rig rig;
  rig.form.load();
  rig.iconFollows();
  rig.host(1);
  rig.iconFollows();
  ASSERT_EQ(rig.window.icons, (std::vector{WindowIcon::receive, WindowIcon::transmit}));
  rig.host(0);
  ASSERT_TRUE(rig.window.timers.contains(TimerId::windowIcon));
  rig.iconFollows();
  EXPECT_EQ(rig.window.icons, (std::vector{WindowIcon::receive, WindowIcon::transmit, WindowIcon::receive}));
}

}  // namespace
}  // namespace tavilo::test
