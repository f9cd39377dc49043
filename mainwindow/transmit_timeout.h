// The transmit time-out: the minutes chosen, its one timer kept in step with the lamp, and the note of
// the last time it sent the radio back to receive.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "mainwindow/window.h"

namespace tavilo {

// How long one minute of the time-out lasts, from the text of TAVILO_TEST_MINUTE_MS (null when it is
// not set): the tests' way to shorten a minute. A whole number of milliseconds, held between 100 ms
// and a real minute, so that no setting can make the net slower than the operator chose or a timer
// that fires faster than a request can go out; anything else is a real minute.
std::chrono::milliseconds minuteLength(const char* knob);
// The same for this process's environment, read once.
std::chrono::milliseconds minuteOfThisProcess();

class TransmitTimeout {
 public:
  TransmitTimeout(Window& window, std::chrono::milliseconds minute) : window_(window), minute_(minute) {}
  TransmitTimeout(const TransmitTimeout&) = delete;
  TransmitTimeout& operator=(const TransmitTimeout&) = delete;

  int minutes() const { return minutes_; }

  // A choice of minutes (0: off), stored or from the menu, in force at once: a keyed radio's count
  // starts with it, and off stops it.
  void choose(int minutes, bool keyed);
  // The lamp turned red or green, whatever turned it: red starts the count when the time-out is on,
  // green stops it. So a red lamp always has its count running while the time-out is on.
  void lampTurned(bool red);
  // With the lamp red: a transmit request was served, or the receive the time-out sent did not go out.
  // A whole period starts again, so a host that keeps asking keeps the radio keyed and one that died
  // does not.
  void startAgain();
  // The program ends: nothing runs out afterwards.
  void stop();

  // The timer ran out and the radio went back to receive at this time of day.
  void noteRanOut(std::string_view timeOfDay);

  // "Transmit time-out: sent RX; at 14:02:11" after it ran out, until the next transmit request.
  const std::string& note() const { return note_; }
  // False when there was no note to clear.
  bool clearNote();

 private:
  void start();

  Window& window_;
  const std::chrono::milliseconds minute_;
  int minutes_ = 0;  // 0: off
  std::string note_;
};

}  // namespace tavilo
