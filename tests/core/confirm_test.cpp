// "Confirm with the radio" over the fake line: off by default and then the line carries only the
// commands; on, "IF;" follows each, and what the radio says, or its silence, shows in the icon and the
// tooltip while the lamp keeps following what was sent.
#include <algorithm>
#include <string>

#include "fake_radio.h"
#include "form_fixture.h"
#include "ptt/lamp.h"

namespace tavilo::test {
namespace {

class ConfirmTest : public FormTest {
 protected:
  void start(const char* stored) {
    if (stored != nullptr) store.values["Com/Confirm"] = stored;
    startAndClearRecords();
  }
  void arrive() { form.radioBytesArrived(); }
  const std::string& tip() { return window.toolTips[ControlId::Label3]; }
  // The icon carries the amber mark, once it has caught up with the form's choice.
  bool iconUnconfirmed() {
    (void)window.elapse(form, TimerId::windowIcon);
    return window.unconfirmed();
  }
  std::size_t queries() const {
    std::size_t n = 0;
    for (std::size_t at = device.written.find("IF;"); at != std::string::npos; at = device.written.find("IF;", at + 1)) ++n;
    return n;
  }
  FakeRadio radio{device};
};

TEST_F(ConfirmTest, OnlyAStoredOneTurnsItOnAndOffTheLineCarriesOnlyTheCommands) {
  const struct {
    const char* stored;
    bool on;
  } cases[] = {{nullptr, false}, {"0", false}, {"", false}, {"yes", false}, {" 1", false}, {"1", true}};
  for (const auto& c : cases) {
    FakeDevice line;
    SerialControl serialControl(line);
    FakeStore settings;
    FakeWindow shown;
    FakeHook hooked;
    if (c.stored != nullptr) settings.values["Com/Confirm"] = c.stored;
    Form f(serialControl, settings, shown, hooked);
    f.load();
    line.written.clear();
    f.windowMessage(*hooked.id, 0, 1);
    f.windowMessage(*hooked.id, 0, 0);
    const std::string shownStored = c.stored != nullptr ? c.stored : "(absent)";
    EXPECT_EQ(line.written, c.on ? "TX;IF;RX;" : "TX;RX;") << shownStored;
    EXPECT_EQ(shown.menuChecks[MenuItem::confirmRadio], c.on) << shownStored;
    EXPECT_FALSE(settings.values.contains("Com/Confirm") && c.stored == nullptr) << "start-up writes nothing";
  }
}

TEST_F(ConfirmTest, TheMenuTurnsItOnAndOffAndStoresTheChoice) {
  start(nullptr);
  form.menuChosen(MenuItem::confirmRadio);
  EXPECT_EQ(store.values["Com/Confirm"], "1");
  EXPECT_TRUE(window.menuChecks[MenuItem::confirmRadio]);
  host(0, 1);
  EXPECT_EQ(device.written, "TX;IF;") << "the query follows the command";
  form.menuChosen(MenuItem::confirmRadio);
  EXPECT_EQ(store.values["Com/Confirm"], "0");
  EXPECT_FALSE(window.menuChecks[MenuItem::confirmRadio]);
  host(0, 0);
  EXPECT_EQ(device.written, "TX;IF;RX;");
}

TEST_F(ConfirmTest, ARadioThatAgreesChangesNothing) {
  start("1");
  host(0, 1);
  arrive();
  host(0, 0);
  arrive();
  EXPECT_EQ(device.written, "TX;IF;RX;IF;");
  EXPECT_FALSE(iconUnconfirmed());
  EXPECT_EQ(tip().find("radio"), std::string::npos) << "no note: " << tip();
  EXPECT_FALSE(window.radioAwaited);
}

TEST_F(ConfirmTest, ASilentRadioShowsInTheIconAndTooltipAndTheLampFollowsWhatWasSent) {
  start("1");
  radio.silent = true;
  host(0, 1);
  EXPECT_TRUE(window.timers.contains(TimerId::radioAnswer));
  EXPECT_EQ(window.timers[TimerId::radioAnswer], std::chrono::milliseconds(250 + 3 * 41))
      << "a quarter of a second and the bytes' time at 9600 baud";
  ASSERT_TRUE(window.elapse(form, TimerId::radioAnswer));
  EXPECT_EQ(form.lampColour(), kLampRed);
  EXPECT_TRUE(iconUnconfirmed());
  EXPECT_NE(tip().find("The radio did not answer"), std::string::npos) << tip();
  radio.silent = false;
  host(0, 0);
  arrive();
  EXPECT_FALSE(iconUnconfirmed()) << "an answer that agrees clears it";
  EXPECT_EQ(tip().find("The radio did not answer"), std::string::npos) << tip();
}

TEST_F(ConfirmTest, ARadioStillTransmittingAfterRxIsSentRxOnceMoreAndThenShown) {
  start("1");
  host(0, 1);
  arrive();
  radio.staysTransmitting = true;
  host(0, 0);
  arrive();  // "still transmitting": RX; once more, and asked once more
  EXPECT_EQ(device.written, "TX;IF;RX;IF;RX;IF;");
  EXPECT_FALSE(iconUnconfirmed()) << "not before the second answer";
  arrive();
  EXPECT_EQ(device.written, "TX;IF;RX;IF;RX;IF;") << "once more, and no more";
  EXPECT_EQ(form.lampColour(), kLampGreen);
  EXPECT_TRUE(iconUnconfirmed());
  EXPECT_NE(tip().find("The radio is still transmitting"), std::string::npos) << tip();
}

TEST_F(ConfirmTest, ARadioThatSaysItStillTransmitsIsReleasedAtTheEndAndByALastResortHandler) {
  start("1");
  host(0, 1);
  arrive();
  radio.staysTransmitting = true;
  host(0, 0);
  arrive();
  arrive();
  ASSERT_EQ(form.lampColour(), kLampGreen);
  EXPECT_EQ(form.emergencyRelease().bytes(), "RX;") << "the lamp is green, but the radio said it transmits";
  device.written.clear();
  form.closing();
  EXPECT_EQ(device.written, "RX;") << "the end releases a radio that said it transmits";
}

class ConfirmReleaseTest : public ConfirmTest {
 protected:
  // The radio stays on the air after "RX;" twice: the lamp is green, the release stands ready.
  void radioStaysOnTheAir() {
    start("1");
    host(0, 1);
    arrive();
    radio.staysTransmitting = true;
    host(0, 0);
    arrive();
    arrive();
    ASSERT_EQ(form.emergencyRelease().bytes(), "RX;");
  }
};

TEST_F(ConfirmReleaseTest, ARadioThatLeavesTransmitLeavesNothingToRelease) {
  radioStaysOnTheAir();
  radio.staysTransmitting = false;
  host(0, 0);
  arrive();
  EXPECT_EQ(form.emergencyRelease().bytes(), "");
}

TEST_F(ConfirmReleaseTest, ConfirmTurnedOffLeavesNothingToRelease) {
  radioStaysOnTheAir();
  form.menuChosen(MenuItem::confirmRadio);
  EXPECT_EQ(form.emergencyRelease().bytes(), "");
}

TEST_F(ConfirmTest, ARadioThatLeavesTransmitAfterTheSecondRxIsConfirmed) {
  start("1");
  host(0, 1);
  arrive();
  radio.staysTransmitting = true;
  host(0, 0);
  radio.staysTransmitting = false;  // the second "RX;" takes it off the air
  arrive();
  arrive();
  EXPECT_EQ(device.written, "TX;IF;RX;IF;RX;IF;");
  EXPECT_FALSE(iconUnconfirmed());
}

TEST_F(ConfirmTest, ARadioThatDoesNotTransmitIsShownAndNeverKeyedOnItsWord) {
  start("1");
  radio.ignoresTransmit = true;
  host(0, 1);
  arrive();
  EXPECT_EQ(device.written, "TX;IF;") << "no \"TX;\" on the radio's word alone";
  EXPECT_EQ(form.lampColour(), kLampRed);
  EXPECT_TRUE(iconUnconfirmed());
  EXPECT_NE(tip().find("The radio is not transmitting"), std::string::npos) << tip();
}

// The radio answers the first query with what it did after "TX;": that says nothing of the "RX;" that
// followed, whose own query goes out once the first answer is in, and is the one that counts.
TEST_F(ConfirmTest, ANewerRequestMakesTheOlderUnansweredQueryMoot) {
  start("1");
  radio.late = true;
  host(0, 1);
  host(0, 0);
  EXPECT_EQ(device.written, "TX;IF;RX;") << "the command at once, its query behind the one on the line";
  radio.answerNow();  // "transmitting", to the first query
  arrive();
  EXPECT_EQ(device.written, "TX;IF;RX;IF;") << "no \"RX;\" once more for an answer about the \"TX;\"";
  radio.answerNow();
  arrive();
  EXPECT_EQ(device.written, "TX;IF;RX;IF;");
  EXPECT_FALSE(iconUnconfirmed());
}

TEST_F(ConfirmTest, AFloodOfRequestsLeavesNoBacklogOfQueries) {
  start("1");
  radio.late = true;
  for (int i = 0; i < 1000; ++i) host(0, i % 2 == 0 ? 1 : 0);
  EXPECT_EQ(queries(), 1u) << "one query on the line, the newest waiting";
  radio.answerNow();
  arrive();
  EXPECT_EQ(queries(), 2u);
  radio.answerNow();
  arrive();
  EXPECT_EQ(queries(), 2u) << "nothing more to ask";
  EXPECT_FALSE(iconUnconfirmed()) << "the last query, after the last \"RX;\", finds the radio receiving";
  EXPECT_EQ(std::count(device.written.begin(), device.written.end(), ';'), 1002);
}

TEST_F(ConfirmTest, TurnedOffItsNoteAndMarkGoAndAQueryOnTheLineIsMoot) {
  start("1");
  radio.silent = true;
  host(0, 1);
  ASSERT_TRUE(window.elapse(form, TimerId::radioAnswer));
  ASSERT_TRUE(iconUnconfirmed());
  host(0, 0);
  form.menuChosen(MenuItem::confirmRadio);
  EXPECT_FALSE(iconUnconfirmed());
  EXPECT_EQ(tip(), std::string(kLampToolTip));
  ASSERT_TRUE(window.elapse(form, TimerId::radioAnswer));
  EXPECT_FALSE(iconUnconfirmed()) << "the withdrawn query's time says nothing";
}

}  // namespace
}  // namespace tavilo::test
