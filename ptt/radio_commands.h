// What the radio is told: the two CAT commands of a Kenwood transceiver that the program sends.
#pragma once

#include <string_view>

namespace tavilo {

inline constexpr std::string_view kTransmitCommand = "TX;";
inline constexpr std::string_view kReceiveCommand = "RX;";

}  // namespace tavilo
