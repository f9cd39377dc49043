// What the radio sends, read from the serial control as it arrives and split into its answers; nothing
// the line carried before it last changed is read as part of an answer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "serial/comport.h"
#include "serial/radio_answers.h"

namespace tavilo {

class RadioInput {
 public:
  // The most bytes one call reads. A line that floods (noise at a wrong speed, a loop-back cable) holds
  // the window no longer than it takes to look at these once, and the host's next request goes first;
  // what is left waits for the next call.
  static constexpr std::size_t kMostPerCall = 16384;

  explicit RadioInput(Comport& comport) : comport_(comport), seenChanges_(comport.lineChanges()) {}
  RadioInput(const RadioInput&) = delete;
  RadioInput& operator=(const RadioInput&) = delete;

  // Reads what has arrived and hands each answer it completes to take(const RadioAnswer&), in order.
  // True when it stopped at kMostPerCall and more may be waiting.
  template <typename Take>
  bool readArrived(Take&& take) {
    std::size_t total = 0;
    for (;;) {
      followLine();
      const std::size_t n = comport_.input(chunk_);
      total += n;
      reader_.feed({chunk_.data(), n}, take);
      if (n < chunk_.size()) return false;
      if (total >= kMostPerCall) return true;
    }
  }

  // Forgets the answer begun: whatever came before a question is no start of its answer.
  void restart() { reader_.reset(); }

  // Bytes of the answer begun; never more than kLongestRadioAnswer.
  std::size_t pending() const { return reader_.pending(); }

 private:
  // The port closed, opened again, changed or took other settings since the last read: the answer
  // begun came from the old line.
  void followLine() {
    const std::uint32_t changes = comport_.lineChanges();
    if (changes == seenChanges_) return;
    seenChanges_ = changes;
    reader_.reset();
  }

  Comport& comport_;
  RadioAnswerReader reader_;
  std::uint32_t seenChanges_;
  std::array<char, 256> chunk_{};
};

}  // namespace tavilo
