// The form's way to the radio's answers: questions wait on the window's timer and reading, the host's
// requests go out at once while one waits, and the end makes every question moot.
#include <optional>
#include <vector>

#include "fake_radio.h"
#include "form_fixture.h"

namespace tavilo::test {
namespace {

using End = RadioQuestions::End;

class RadioLinkTest : public FormTest {
 protected:
  void SetUp() override { startAndClearRecords(); }
  void ask(const char* command, RadioAnswerKind kind) {
    form.radioQuestions().ask({command, kind, std::chrono::milliseconds(300)},
                              [this](const RadioQuestions::Result& r) { ends.push_back(r.end); });
  }
  FakeRadio radio{device};
  std::vector<End> ends;
};

TEST_F(RadioLinkTest, AQuestionWaitsOnTheWindowsTimerAndReadingAndItsAnswerEndsBoth) {
  ask("ID;", RadioAnswerKind::model);
  EXPECT_TRUE(window.radioAwaited) << "the front end reads while an answer is awaited";
  ASSERT_TRUE(window.timers.contains(TimerId::radioAnswer));
  EXPECT_EQ(window.timers[TimerId::radioAnswer], std::chrono::milliseconds(300));
  form.radioBytesArrived();
  EXPECT_EQ(ends, std::vector<End>{End::answered});
  EXPECT_FALSE(window.radioAwaited) << "and stops reading once it came";
  EXPECT_FALSE(window.timers.contains(TimerId::radioAnswer));
}

TEST_F(RadioLinkTest, TheWindowsTimerEndsTheWaitForASilentRadio) {
  radio.silent = true;
  ask("ID;", RadioAnswerKind::model);
  ASSERT_TRUE(window.elapse(form, TimerId::radioAnswer));
  EXPECT_EQ(ends, std::vector<End>{End::timedOut});
  EXPECT_FALSE(window.radioAwaited);
}

TEST_F(RadioLinkTest, HostRequestsAndClicksGoOutAtOnceWhileAnAnswerIsAwaited) {
  radio.late = true;
  ask("IF;", RadioAnswerKind::information);
  host(0, 1);
  form.lampClicked();
  EXPECT_EQ(device.written, "IF;TX;RX;");
  radio.answerNow();
  form.radioBytesArrived();
  EXPECT_EQ(ends, std::vector<End>{End::answered});
}

TEST_F(RadioLinkTest, UnaskedBytesAreReadAndDropped) {
  device.arriving = "IF00007074000     +000000000020000000;\xF3\xF3noise";
  form.radioBytesArrived();
  EXPECT_TRUE(device.arriving.empty()) << "read";
  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(device.written, "") << "nothing is written for what the radio sends unasked";
}

TEST_F(RadioLinkTest, AtTheEndEveryQuestionIsMootAndNothingMoreIsRead) {
  radio.silent = true;
  ask("ID;", RadioAnswerKind::model);
  ask("FV;", RadioAnswerKind::firmware);
  form.closing();
  EXPECT_EQ(ends, (std::vector<End>{End::moot, End::moot}));
  EXPECT_FALSE(window.radioAwaited);
  device.arriving = "ID023;";
  form.radioBytesArrived();
  EXPECT_EQ(device.arriving, "ID023;") << "an ended program reads nothing";
}

}  // namespace
}  // namespace tavilo::test
