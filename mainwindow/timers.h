// The window's timers, each named by what it is for; the front end keeps one timer of the window's thread
// for each, and tells the core when one runs out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavilo {

enum class TimerId : std::uint8_t {
  transmitTimeout,  // a red lamp with no transmit request for the minutes chosen
  radioAnswer,      // the radio's time to answer the question on the line
  radioTestReport,  // "Test the radio" has its result: shown once the read that brought it is over
  shareClients,     // the radio-sharing port looks at its quiet clients
  windowIcon,       // the window's icon catches up with the one chosen last (kIconFollowsLampEvery)
};
inline constexpr std::size_t kTimerCount = 5;

}  // namespace tavilo
