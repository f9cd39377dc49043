// The transmit time-out's rules: when its timer runs, and how long a minute lasts.
#include "mainwindow/transmit_timeout.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace tavilo {
namespace {

constexpr std::chrono::milliseconds kShortestMinute{100};
constexpr std::chrono::milliseconds kRealMinute = std::chrono::minutes(1);

}  // namespace

std::chrono::milliseconds minuteLength(const char* knob) {
  if (knob == nullptr) return kRealMinute;
  const char* end = knob + std::strlen(knob);
  long long ms = 0;
  const auto [stop, error] = std::from_chars(knob, end, ms);
  if (error != std::errc() || stop != end || knob == end || *knob == '-') return kRealMinute;
  if (ms < kShortestMinute.count()) return kShortestMinute;
  if (ms > kRealMinute.count()) return kRealMinute;
  return std::chrono::milliseconds(ms);
}

std::chrono::milliseconds minuteOfThisProcess() {
  static const std::chrono::milliseconds minute = minuteLength(std::getenv("TAVILO_TEST_MINUTE_MS"));
  return minute;
}

void TransmitTimeout::start() { window_.startTimer(TimerId::transmitTimeout, minute_ * minutes_); }

void TransmitTimeout::choose(int minutes, bool keyed) {
  minutes_ = minutes > 0 ? minutes : 0;
  lampTurned(keyed);
}

void TransmitTimeout::lampTurned(bool red) {
  if (red && minutes_ > 0) {
    start();
  } else {
    window_.cancelTimer(TimerId::transmitTimeout);
  }
}

void TransmitTimeout::startAgain() {
  if (minutes_ > 0) start();
}

void TransmitTimeout::stop() { window_.cancelTimer(TimerId::transmitTimeout); }

void TransmitTimeout::noteRanOut(std::string_view timeOfDay) {
  note_ = "Transmit time-out: sent RX; at ";
  note_ += timeOfDay;
}

bool TransmitTimeout::clearNote() {
  if (note_.empty()) return false;
  note_.clear();
  return true;
}

}  // namespace tavilo
