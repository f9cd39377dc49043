// The steps of "Test the radio": the tries, in order, and the line put back after them.
#include "serial/radio_probe.h"

#include <utility>
#include <variant>

#include "serial/line_settings.h"

namespace tavilo {
namespace {

// "ID023;", "FV1.04;": a few bytes each way, and a closing of what the radio may hold before the question.
constexpr std::size_t kQuestionBytes = 6;
constexpr std::size_t kAnswerBytes = 8;

}  // namespace

RadioQuestions::Question RadioProbe::question(const char* command, RadioAnswerKind kind) const {
  // At a speed the radio is not set to, what it made of earlier bytes may come back as "?;" or "E;"
  // before the answer: only the answer, or the time, ends the question.
  return {command, kind, answerTimeLimit(comport_, kQuestionBytes, kAnswerBytes), false};
}

void RadioProbe::start(Finished finished) {
  if (running_) return;
  running_ = true;
  finished_ = std::move(finished);
  report_ = {};
  report_.inForce = comport_.settingsText();
  plan_.assign(kTriesInForce, report_.inForce);
  const auto parsed = parseLineSettings(report_.inForce);
  if (const auto* inForce = std::get_if<LineSettings>(&parsed)) {
    for (std::uint32_t speed : kKenwoodSpeeds) {
      if (speed == inForce->baud) continue;
      LineSettings other = *inForce;
      other.baud = speed;
      plan_.push_back(formatLineSettings(other));
    }
  }
  next_ = 0;
  tryNext();
}

void RadioProbe::tryNext() {
  while (running_ && next_ < plan_.size()) {
    const std::string& settings = plan_[next_++];
    // A speed the platform cannot set is one where nothing answers.
    if (settings != comport_.settingsText() && !comport_.setSettings(settings)) continue;
    ticket_ = questions_.ask(question("ID;", RadioAnswerKind::model),
                             [this](const RadioQuestions::Result& r) { heardId(r); });
    return;
  }
  if (running_) end(Outcome::nothing);
}

void RadioProbe::heardId(const RadioQuestions::Result& result) {
  ticket_ = 0;
  if (!running_) return;
  if (result.end == RadioQuestions::End::moot) {
    end(Outcome::stopped);
    return;
  }
  if (result.end != RadioQuestions::End::answered) {
    tryNext();
    return;
  }
  report_.model = result.answer.model;
  report_.answeredAt = comport_.settingsText();
  ticket_ = questions_.ask(question("FV;", RadioAnswerKind::firmware),
                           [this](const RadioQuestions::Result& r) { heardFirmware(r); });
}

void RadioProbe::heardFirmware(const RadioQuestions::Result& result) {
  ticket_ = 0;
  if (!running_) return;
  if (result.end == RadioQuestions::End::answered) report_.firmware = result.answer.firmware();
  end(report_.answeredAt == report_.inForce ? Outcome::found : Outcome::foundElsewhere);
}

void RadioProbe::stop() {
  if (!running_) return;
  end(Outcome::stopped);
}

void RadioProbe::end(Outcome outcome) {
  running_ = false;
  // Its answer, should it come, goes to nobody.
  questions_.withdraw(std::exchange(ticket_, 0));
  restoreSettings();
  report_.outcome = outcome;
  Finished finished = std::exchange(finished_, nullptr);
  if (finished) finished(report_);
}

void RadioProbe::restoreSettings() {
  if (comport_.settingsText() != report_.inForce) (void)comport_.setSettings(report_.inForce);
}

}  // namespace tavilo
