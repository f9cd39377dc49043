// The window's icon, as the core chooses it: the lamp's colour, an amber mark while the radio says
// otherwise than it was told, and grey while no port is open. Both front ends show what the core asks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavilo {

enum class WindowIcon : std::uint8_t { receive, transmit, receiveUnconfirmed, transmitUnconfirmed, noPort };
inline constexpr std::size_t kWindowIconCount = 5;

// Grey wins: with no port open nothing reaches the radio, whatever the lamp last showed or the radio
// last said. Otherwise the lamp's colour, with the amber mark while "Confirm with the radio" finds the
// radio disagreeing or silent.
constexpr WindowIcon windowIconFor(bool lampRed, bool unconfirmed, bool portOpen) {
  if (!portOpen) return WindowIcon::noPort;
  if (unconfirmed) return lampRed ? WindowIcon::transmitUnconfirmed : WindowIcon::receiveUnconfirmed;
  return lampRed ? WindowIcon::transmit : WindowIcon::receive;
}

}  // namespace tavilo
