// Asking the radio: the queue of questions, the one on the line, and the routing of its answer.
#include "serial/radio_questions.h"

#include <utility>
#include <variant>

namespace tavilo {
namespace {

// A radio of the TS-590 family answers a query within tens of milliseconds; a quarter of a second is
// room for a slower one, an adapter's latency and a busy computer.
constexpr std::uint32_t kRadioMs = 250;

// Reads before a question that drop what waits: enough for any line that is not flooding, bounded for
// one that is.
constexpr int kMostDrainingReads = 4;

bool isRefusal(RadioAnswerKind kind) {
  return kind == RadioAnswerKind::notAccepted || kind == RadioAnswerKind::communicationError ||
         kind == RadioAnswerKind::notProcessed;
}

}  // namespace

std::chrono::milliseconds answerTimeLimit(std::uint32_t baud, std::size_t questionBytes, std::size_t answerBytes) {
  const std::uint32_t perByte = writeTimeLimit(baud).perByteMs;
  return std::chrono::milliseconds(kRadioMs + perByte * static_cast<std::uint32_t>(questionBytes + answerBytes));
}

std::chrono::milliseconds answerTimeLimit(const Comport& comport, std::size_t questionBytes, std::size_t answerBytes) {
  const auto parsed = parseLineSettings(comport.settingsText());
  const auto* settings = std::get_if<LineSettings>(&parsed);
  return answerTimeLimit(settings != nullptr ? settings->baud : 0, questionBytes, answerBytes);
}

void RadioQuestions::deliver(Done& done, Result result) {
  // Taken out first: done() may ask again, and this entry is gone by then.
  Done once = std::exchange(done, nullptr);
  if (once) once(result);
}

RadioQuestions::Ticket RadioQuestions::ask(Question question, Done done) {
  const Ticket ticket = ++lastTicket_;
  if (queue_.size() >= kMostWaiting) {
    deliver(done, {});
    return ticket;
  }
  queue_.push_back({ticket, std::move(question), std::move(done)});
  advance();
  return ticket;
}

void RadioQuestions::withdraw(Ticket ticket) {
  if (ticket == 0) return;
  if (current_ && current_->entry.ticket == ticket) {
    deliver(current_->entry.done, {End::moot, {}});
    return;
  }
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (it->ticket != ticket) continue;
    Entry entry = std::move(*it);
    queue_.erase(it);
    deliver(entry.done, {End::moot, {}});
    return;
  }
}

void RadioQuestions::withdrawAll() {
  std::deque<Entry> waiting = std::exchange(queue_, {});
  if (current_) finish({End::moot, {}});
  for (Entry& entry : waiting) deliver(entry.done, {End::moot, {}});
}

void RadioQuestions::bytesArrived() {
  readNow();
  advance();
}

void RadioQuestions::answerTimeUp() {
  if (current_) {
    // The last bytes may have come since the front end last said so.
    const Ticket waited = current_->entry.ticket;
    readNow();
    if (current_ && current_->entry.ticket == waited) finish({End::timedOut, {}});
  }
  advance();
}

void RadioQuestions::readNow() {
  if (reading_) return;
  followLine();
  reading_ = true;
  // What comes while no question is on the line is nobody's: it is read all the same, and dropped.
  (void)input_.readArrived([this](const RadioAnswer& answer) { take(answer); });
  reading_ = false;
}

void RadioQuestions::take(const RadioAnswer& answer) {
  if (!current_) return;
  const Question& question = current_->entry.question;
  if (question.answer && answer.kind == *question.answer) {
    finish({End::answered, answer});
  } else if (isRefusal(answer.kind) && question.refusalEnds) {
    finish({End::refused, answer});
  }
}

void RadioQuestions::finish(Result result) {
  OnTheLine ended = std::move(*current_);
  current_.reset();
  clock_.cancelAnswerTimer();
  clock_.awaitAnswer(false);
  deliver(ended.entry.done, result);
}

void RadioQuestions::followLine() {
  if (current_ && comport_.lineChanges() != current_->lineChanges) finish({End::moot, {}});
}

void RadioQuestions::readAndDrop() {
  for (int i = 0; i < kMostDrainingReads; ++i) {
    if (!input_.readArrived([](const RadioAnswer&) {})) break;
  }
  input_.restart();
}

void RadioQuestions::advance() {
  if (reading_ || advancing_) return;
  advancing_ = true;
  while (!current_ && !queue_.empty()) {
    Entry entry = std::move(queue_.front());
    queue_.pop_front();
    const std::optional<bool> open = comport_.portOpen();
    if (!open || !*open) {
      deliver(entry.done, {});
      continue;
    }
    // Its answer is the first thing the radio sends after it: whatever came before is dropped, and an
    // answer begun is no start of this one.
    readAndDrop();
    const bool sent = comport_.setQuestion(entry.question.command);
    if (written_) written_();
    if (!sent) {
      deliver(entry.done, {});
      continue;
    }
    if (!entry.question.answer) {
      deliver(entry.done, {End::answered, {}});
      continue;
    }
    const std::chrono::milliseconds limit = entry.question.timeLimit;
    current_ = OnTheLine{std::move(entry), comport_.lineChanges()};
    clock_.awaitAnswer(true);
    clock_.startAnswerTimer(limit);
  }
  advancing_ = false;
}

}  // namespace tavilo
