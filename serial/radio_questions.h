// The one place that asks the radio questions: one question on the line at a time, each with its own
// time limit, its answer to whoever asked, and what nobody asked for read and dropped.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "serial/comport.h"
#include "serial/line_settings.h"
#include "serial/radio_answers.h"
#include "serial/radio_input.h"

namespace tavilo {

// How long a radio gets to answer a question at this speed: a quarter of a second for the radio itself,
// plus the time the question and an answer of `answerBytes` take on the line with the margin every
// write has (writeTimeLimit). About 0.37 s for "IF;" at 9600 baud, 0.3 s for "ID;".
std::chrono::milliseconds answerTimeLimit(std::uint32_t baud, std::size_t questionBytes, std::size_t answerBytes);
// The same at the speed of the port's settings in force.
std::chrono::milliseconds answerTimeLimit(const Comport& comport, std::size_t questionBytes, std::size_t answerBytes);

// The commands that key the radio are no questions: they are written at once and whole, whenever they
// come, between the writes of questions (each question is one write); a question never delays them and
// they never wait for one. A question is written once the one before it has ended, with whatever the
// line had brought until then read and dropped first, so that its answer is the first the radio sends
// after it.
class RadioQuestions {
 public:
  // What the front end does for the questions.
  class Clock {
   public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;
    // One timer: after `delay`, answerTimeUp() once; starting it again starts the count again.
    virtual void startAnswerTimer(std::chrono::milliseconds delay) = 0;
    virtual void cancelAnswerTimer() = 0;
    // True while an answer is awaited: a front end whose line does not announce the bytes that arrive
    // reads it meanwhile (bytesArrived()), and need not otherwise.
    virtual void awaitAnswer(bool awaited) = 0;
  };

  enum class End : std::uint8_t {
    answered,  // the answer of the kind asked for came, or a command that sets went out whole
    refused,   // the radio answered "?;", "E;" or "O;"
    timedOut,  // nothing that answers it came within its time limit
    moot,      // withdrawn by whoever asked, or the line changed under it (closed, another port or speed)
    notSent,   // the port is closed, the line did not take the whole question, or too many wait
  };
  struct Result {
    End end = End::notSent;
    RadioAnswer answer;  // for answered (a question) and refused
  };
  using Done = std::function<void(const Result&)>;
  using Ticket = std::uint64_t;  // 0 is no question

  struct Question {
    std::string command;                    // whole Kenwood commands: "IF;", "FA00007074000;FA;"
    std::optional<RadioAnswerKind> answer;  // the kind that answers it; none: a command that sets
    std::chrono::milliseconds timeLimit{0};
    bool refusalEnds = true;  // false: "?;" and the like are dropped, as a radio's answer to earlier bytes
  };

  // Questions waiting their turn, beyond the one on the line; more are not sent.
  static constexpr std::size_t kMostWaiting = 64;

  // Told after every write of a question, whole or cut: the line's radio may now hold a fragment, or
  // no longer hold one, and what the next command must put first changes with it (closingBytes()).
  using Written = std::function<void()>;

  RadioQuestions(Comport& comport, Clock& clock, Written written = {})
      : comport_(comport), clock_(clock), written_(std::move(written)), input_(comport) {}
  RadioQuestions(const RadioQuestions&) = delete;
  RadioQuestions& operator=(const RadioQuestions&) = delete;

  // Queues a question. done() gets its result exactly once; a question that cannot be sent gets it from
  // inside ask(). done() may ask again; it must not show anything modal.
  Ticket ask(Question question, Done done);
  // Whoever asked no longer wants the answer: done() gets moot now. A question already on the line
  // keeps it until its answer or its time limit, and the answer is dropped; a waiting one is not sent.
  void withdraw(Ticket ticket);
  // The program ends: every question is moot.
  void withdrawAll();

  // The front end's news: the radio's bytes arrived, the answer timer ran out.
  void bytesArrived();
  void answerTimeUp();

  // A question is on the line, waiting for its answer.
  bool waiting() const { return current_.has_value(); }
  std::size_t queued() const { return queue_.size(); }

 private:
  struct Entry {
    Ticket ticket = 0;
    Question question;
    Done done;
  };
  struct OnTheLine {
    Entry entry;
    std::uint32_t lineChanges = 0;  // the line as the question went out
  };

  // Reads what arrived and gives the question on the line its answer, if it came; writes nothing.
  void readNow();
  void take(const RadioAnswer& answer);
  // Ends the question on the line with this result.
  void finish(Result result);
  // Sends the next question when the line is free.
  void advance();
  // The line changed since the question on it went out: its answer cannot come.
  void followLine();
  void readAndDrop();
  static void deliver(Done& done, Result result);

  Comport& comport_;
  Clock& clock_;
  Written written_;
  RadioInput input_;
  std::deque<Entry> queue_;
  std::optional<OnTheLine> current_;
  Ticket lastTicket_ = 0;
  bool reading_ = false;    // inside readNow(): a done() that asks queues its question for afterwards
  bool advancing_ = false;  // inside advance(): a done() that asks queues its question for the loop
};

}  // namespace tavilo
