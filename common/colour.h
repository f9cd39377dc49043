// A colour as the program's parts pass it: the lamp's, from the core down to the pixels of either window.
#pragma once

#include <cstdint>

namespace tavilo {

// 0x00BBGGRR
using Colour = std::uint32_t;

}  // namespace tavilo
