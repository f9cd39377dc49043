// A Kenwood on the fake line for the core's tests: it hears what the line takes and answers the way a
// radio of the TS-590 family does, or stays silent, answers late, hears only at one speed, or will not
// leave transmit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fakes.h"
#include "serial/radio_answers.h"
#include "serial/radio_questions.h"

namespace tavilo::test {

// The answer timer and the reading the questions ask of a front end, recorded.
class FakeAnswerClock final : public RadioQuestions::Clock {
 public:
  void startAnswerTimer(std::chrono::milliseconds delay) override { timer = delay; }
  void cancelAnswerTimer() override { timer.reset(); }
  void awaitAnswer(bool awaited) override { this->awaited = awaited; }
  std::optional<std::chrono::milliseconds> timer;
  bool awaited = false;
};

class FakeRadio {
 public:
  explicit FakeRadio(FakeDevice& line) : line_(line) {
    line_.onWrite = [this](std::string_view bytes) { hear(bytes); };
  }
  FakeRadio(const FakeRadio&) = delete;
  FakeRadio& operator=(const FakeRadio&) = delete;
  ~FakeRadio() { line_.onWrite = nullptr; }

  std::uint16_t model = 23;  // a TS-590SG
  std::string firmware = "1.04";
  bool silent = false;
  bool late = false;                  // answers wait in `held` until answerNow()
  std::optional<std::uint32_t> baud;  // hears only at this speed
  bool staysTransmitting = false;     // "RX;" does not take it off the air
  bool ignoresTransmit = false;       // "TX;" does not key it
  bool transmitting = false;
  std::string held;
  int heardCommands = 0;
  std::string frequencies[2] = {"00007074000", "00014074000"};  // VFO A and B, as FA and FB answer
  char mode = '2';                                                // USB, as MD answers

  // The answers held back by `late` arrive now.
  void answerNow() {
    line_.arriving += held;
    held.clear();
  }

 private:
  void hear(std::string_view bytes) {
    for (char c : bytes) {
      if (c != ';') {
        command_ += c;
        continue;
      }
      if (!baud || line_.inForce.baud == *baud) answer(command_);
      command_.clear();
    }
  }

  void answer(const std::string& command) {
    ++heardCommands;
    std::string reply;
    RadioAnswer a;
    if (command == "ID") {
      a.kind = RadioAnswerKind::model;
      a.model = model;
      reply = formatRadioAnswer(a);
    } else if (command == "IF") {
      a.kind = RadioAnswerKind::information;
      a.frequencyHz = 7074000;
      a.transmitting = transmitting;
      a.mode = 2;
      reply = formatRadioAnswer(a);
    } else if (command == "FA" || command == "FB") {
      reply = command + frequencies[command == "FB" ? 1 : 0] + ";";
    } else if (command == "MD") {
      reply = "MD" + std::string(1, mode) + ";";
    } else if (command.size() == 3 && command.rfind("MD", 0) == 0 && command[2] >= '1' && command[2] <= '9') {
      mode = command[2];
    } else if (command == "PS") {
      reply = "PS1;";
    } else if (command == "FV") {
      reply = "FV" + firmware + ";";
    } else if (command == "TX") {
      if (!ignoresTransmit) transmitting = true;
    } else if (command == "RX") {
      if (!staysTransmitting) transmitting = false;
    } else if (command.size() == 13 && (command.rfind("FA", 0) == 0 || command.rfind("FB", 0) == 0)) {
      frequencies[command[1] == 'B' ? 1 : 0] = command.substr(2);  // sets a VFO: no answer
    } else {
      reply = "?;";
    }
    if (silent || reply.empty()) return;
    (late ? held : line_.arriving) += reply;
  }

  FakeDevice& line_;
  std::string command_;
};

}  // namespace tavilo::test
