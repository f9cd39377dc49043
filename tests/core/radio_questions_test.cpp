// Asking the radio over the fake line: one question at a time, each answer to whoever asked, time limits,
// a silent, late or noisy radio, withdrawn questions, and commands written between questions.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_radio.h"
#include "fakes.h"
#include "serial/radio_questions.h"

namespace tavilo::test {
namespace {

using End = RadioQuestions::End;

// What one question came back with.
struct Heard {
  std::string asked;
  End end;
  std::string answer;  // the answer's text
};

class RadioQuestionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(comport.setPortOpen(true)); }

  // A question of the radio's own commands: "ID;" wants the model, "IF;" the status line, and so on.
  RadioQuestions::Ticket ask(const std::string& command, std::optional<RadioAnswerKind> kind,
                             bool refusalEnds = true) {
    return questions.ask({command, kind, std::chrono::milliseconds(300), refusalEnds},
                         [this, command](const RadioQuestions::Result& r) {
                           heard.push_back({command, r.end, std::string(r.answer.text())});
                         });
  }
  // The front end: bytes arrived, or the answer timer ran out.
  void arrive() { questions.bytesArrived(); }
  void timeUp() {
    ASSERT_TRUE(clock.timer.has_value()) << "no answer timer runs";
    clock.timer.reset();
    questions.answerTimeUp();
  }

  FakeDevice device;
  SerialControl comport{device};
  FakeRadio radio{device};
  FakeAnswerClock clock;
  RadioQuestions questions{comport, clock};
  std::vector<Heard> heard;
};

bool operator==(const Heard& a, const Heard& b) {
  return a.asked == b.asked && a.end == b.end && a.answer == b.answer;
}
std::ostream& operator<<(std::ostream& out, const Heard& h) {
  return out << h.asked << " -> " << static_cast<int>(h.end) << " \"" << h.answer << "\"";
}

TEST_F(RadioQuestionsTest, TheAnswerGoesToWhoeverAskedAndTheLineIsReadOnlyWhileItIsAwaited) {
  ask("ID;", RadioAnswerKind::model);
  EXPECT_EQ(device.written, "ID;");
  EXPECT_TRUE(clock.awaited);
  EXPECT_EQ(clock.timer, std::chrono::milliseconds(300));
  EXPECT_TRUE(heard.empty()) << "nothing before the answer is read";
  arrive();
  EXPECT_EQ(heard, (std::vector<Heard>{{"ID;", End::answered, "ID023"}}));
  EXPECT_FALSE(clock.awaited);
  EXPECT_FALSE(clock.timer.has_value());
  EXPECT_FALSE(questions.waiting());
}

TEST_F(RadioQuestionsTest, OneQuestionIsOnTheLineAtATimeAndEachAnswerGoesToItsOwn) {
  radio.late = true;
  ask("IF;", RadioAnswerKind::information);
  ask("FA;", RadioAnswerKind::vfoA);
  ask("MD;", RadioAnswerKind::mode);
  EXPECT_EQ(device.written, "IF;") << "the others wait";
  EXPECT_EQ(questions.queued(), 2u);
  for (const char* next : {"IF;FA;", "IF;FA;MD;"}) {
    radio.answerNow();
    arrive();
    EXPECT_EQ(device.written, next);
  }
  radio.answerNow();
  arrive();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].answer.substr(0, 13), "IF00007074000");
  EXPECT_EQ(heard[1], (Heard{"FA;", End::answered, "FA00007074000"}));
  EXPECT_EQ(heard[2], (Heard{"MD;", End::answered, "MD2"}));
}

TEST_F(RadioQuestionsTest, ASilentRadioTimesOutAndTheNextQuestionGoesOut) {
  radio.silent = true;
  ask("ID;", RadioAnswerKind::model);
  ask("FV;", RadioAnswerKind::firmware);
  arrive();
  EXPECT_TRUE(heard.empty());
  timeUp();
  EXPECT_EQ(heard, (std::vector<Heard>{{"ID;", End::timedOut, ""}}));
  EXPECT_EQ(device.written, "ID;FV;");
  timeUp();
  EXPECT_EQ(heard.back(), (Heard{"FV;", End::timedOut, ""}));
  EXPECT_FALSE(clock.awaited);
}

// The answer arrived but the front end had not said so yet when the timer ran out: it still counts.
TEST_F(RadioQuestionsTest, AnAnswerThatCameJustBeforeTheTimeRanOutCounts) {
  ask("ID;", RadioAnswerKind::model);
  timeUp();
  EXPECT_EQ(heard, (std::vector<Heard>{{"ID;", End::answered, "ID023"}}));
}

// An answer that comes after its question timed out is no answer to the next one: what arrived before
// a question goes out is dropped, and an answer of another kind never answers it.
TEST_F(RadioQuestionsTest, ALateAnswerIsNeverTakenForTheNextQuestionsAnswer) {
  radio.late = true;
  ask("ID;", RadioAnswerKind::model);
  timeUp();
  radio.answerNow();  // "ID023;" comes late
  ask("ID;", RadioAnswerKind::model);
  arrive();
  EXPECT_EQ(heard.size(), 1u) << "the late ID023 was dropped before the second ID; went out";
  ask("FA;", RadioAnswerKind::vfoA);
  radio.answerNow();  // the second "ID023;", while FA; waits behind it
  arrive();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], (Heard{"ID;", End::answered, "ID023"}));
  radio.late = false;
  device.arriving += "ID023;";  // an answer of another kind, unasked
  arrive();
  EXPECT_EQ(heard.size(), 2u) << "FA; is not answered by an ID";
  radio.answerNow();
  arrive();
  EXPECT_EQ(heard.back(), (Heard{"FA;", End::answered, "FA00007074000"}));
}

TEST_F(RadioQuestionsTest, NoiseAndUnaskedAnswersAreDroppedAndTheAnswerAfterThemIsRead) {
  radio.late = true;
  device.arriving = std::string("\xF3\x01noise-without-end", 19) + "IF00007074000";
  arrive();
  EXPECT_TRUE(heard.empty());
  ask("IF;", RadioAnswerKind::information);
  device.arriving += "\xFE;?;";  // noise ended by a ';', and a radio's word about it
  radio.answerNow();
  arrive();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].end, End::refused) << "a refusal ends a question that lets it";
  ask("IF;", RadioAnswerKind::information, false);
  device.arriving += "?;";
  radio.answerNow();
  arrive();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].end, End::answered) << "a question that does not let a refusal end it waits for its answer";
}

TEST_F(RadioQuestionsTest, AWithdrawnQuestionIsMootAtOnceAndStillHoldsTheLineUntilItsAnswer) {
  radio.late = true;
  const auto first = ask("IF;", RadioAnswerKind::information);
  const auto waiting = ask("IF;", RadioAnswerKind::information);
  questions.withdraw(waiting);
  questions.withdraw(first);
  EXPECT_EQ(heard, (std::vector<Heard>{{"IF;", End::moot, ""}, {"IF;", End::moot, ""}}));
  ask("FA;", RadioAnswerKind::vfoA);
  EXPECT_EQ(device.written, "IF;") << "the withdrawn question's answer is still to come";
  radio.answerNow();
  arrive();
  EXPECT_EQ(device.written, "IF;FA;") << "the waiting withdrawn question was never sent";
  EXPECT_EQ(heard.size(), 2u) << "the withdrawn question's answer went to nobody";
  radio.answerNow();
  arrive();
  EXPECT_EQ(heard.back(), (Heard{"FA;", End::answered, "FA00007074000"}));
}

// The port closed, opened again, or took other settings: the answer to what went out on the old line
// cannot come on this one.
TEST_F(RadioQuestionsTest, AQuestionWhoseLineChangedIsMootAndTheNextGoesOnTheNewLine) {
  radio.late = true;
  ask("ID;", RadioAnswerKind::model);
  ask("FV;", RadioAnswerKind::firmware);
  ASSERT_TRUE(comport.setSettings("4800,n,8,1"));
  radio.answerNow();
  arrive();
  EXPECT_EQ(heard, (std::vector<Heard>{{"ID;", End::moot, ""}}));
  EXPECT_EQ(device.written, "ID;??;FV;") << "what went out at the old speed is closed first";
}

TEST_F(RadioQuestionsTest, AClosedPortOrALineThatTakesNothingSendsNothing) {
  ASSERT_TRUE(comport.setPortOpen(false));
  ask("ID;", RadioAnswerKind::model);
  EXPECT_EQ(heard, (std::vector<Heard>{{"ID;", End::notSent, ""}}));
  ASSERT_TRUE(comport.setPortOpen(true));
  device.unplugged = true;
  ask("ID;", RadioAnswerKind::model);
  EXPECT_EQ(heard.back(), (Heard{"ID;", End::notSent, ""}));
  EXPECT_FALSE(clock.awaited);
}

TEST_F(RadioQuestionsTest, ACommandThatSetsIsDoneOnceWrittenAndTheNextQuestionFollows) {
  radio.late = true;
  ask("FA;", RadioAnswerKind::vfoA);
  ask("FA00014074000;", std::nullopt);
  ask("FA;", RadioAnswerKind::vfoA);
  radio.answerNow();
  arrive();
  EXPECT_EQ(device.written, "FA;FA00014074000;FA;");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], (Heard{"FA00014074000;", End::answered, ""}));
}

// The commands that key the radio are written at once, whole, while a question waits for its answer;
// the question's answer still reaches it.
TEST_F(RadioQuestionsTest, CommandsGoOutAtOnceWhileAQuestionWaits) {
  radio.late = true;
  ask("IF;", RadioAnswerKind::information);
  ASSERT_TRUE(comport.setOutput("TX;"));
  ASSERT_TRUE(comport.setOutput("RX;"));
  EXPECT_EQ(device.written, "IF;TX;RX;");
  radio.answerNow();
  arrive();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].end, End::answered);
}

TEST_F(RadioQuestionsTest, QuestionsBeyondTheLimitAreNotSent) {
  radio.silent = true;
  ask("IF;", RadioAnswerKind::information);
  for (std::size_t i = 0; i < RadioQuestions::kMostWaiting; ++i) ask("FA;", RadioAnswerKind::vfoA);
  EXPECT_TRUE(heard.empty());
  ask("MD;", RadioAnswerKind::mode);
  EXPECT_EQ(heard, (std::vector<Heard>{{"MD;", End::notSent, ""}}));
}

TEST_F(RadioQuestionsTest, WhoeverHearsAnAnswerMayAskAgain) {
  questions.ask({"ID;", RadioAnswerKind::model, std::chrono::milliseconds(300)},
                [this](const RadioQuestions::Result&) { ask("FV;", RadioAnswerKind::firmware); });
  arrive();
  EXPECT_EQ(device.written, "ID;FV;");
  arrive();
  EXPECT_EQ(heard, (std::vector<Heard>{{"FV;", End::answered, "FV1.04"}}));
}

TEST_F(RadioQuestionsTest, AtTheEndEveryQuestionIsMoot) {
  radio.silent = true;
  ask("ID;", RadioAnswerKind::model);
  ask("FV;", RadioAnswerKind::firmware);
  questions.withdrawAll();
  EXPECT_EQ(heard, (std::vector<Heard>{{"ID;", End::moot, ""}, {"FV;", End::moot, ""}}));
  EXPECT_FALSE(clock.awaited);
  EXPECT_EQ(device.written, "ID;");
}

TEST(AnswerTimeLimit, IsAQuarterSecondAndTheBytesTimeOnTheLine) {
  EXPECT_EQ(answerTimeLimit(9600, 3, 38), std::chrono::milliseconds(250 + 3 * 41));
  EXPECT_EQ(answerTimeLimit(115200, 3, 6), std::chrono::milliseconds(250 + 9));
  EXPECT_GT(answerTimeLimit(110, 3, 38), std::chrono::seconds(8)) << "a slow line gets the time its bytes take";
}

TEST(AnswerTimeLimit, OfAPortIsThatOfItsSpeedInForce) {
  FakeDevice device;
  SerialControl comport(device);
  EXPECT_EQ(answerTimeLimit(comport, 3, 38), answerTimeLimit(9600, 3, 38));
  ASSERT_TRUE(comport.setSettings("115200,n,8,1"));
  EXPECT_EQ(answerTimeLimit(comport, 3, 6), answerTimeLimit(115200, 3, 6));
  ASSERT_TRUE(comport.setPortOpen(true));
  ASSERT_TRUE(comport.setSettings("4800,e,7,2"));
  EXPECT_EQ(answerTimeLimit(comport, 3, 38), answerTimeLimit(4800, 3, 38)) << "on the open line too";
}

}  // namespace
}  // namespace tavilo::test
