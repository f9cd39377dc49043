// The lamp's colours: the only record of the transmit state.
#pragma once

#include "common/colour.h"

namespace tavilo {

inline constexpr Colour kLampGreen = 0x0000FF00;  // receive, and at creation
inline constexpr Colour kLampRed = 0x000000FF;    // transmit

}  // namespace tavilo
