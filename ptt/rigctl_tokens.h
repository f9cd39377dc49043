// The words of rigctld's protocol that name values: modes, VFOs, the commands' long names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ptt/rigctl_command.h"

namespace tavilo {

std::string_view rigModeName(RigMode mode);
// Exactly as the protocol spells them ("USB", "PKTUSB"); anything else is not a mode.
std::optional<RigMode> rigModeFromName(std::string_view name);
// The mode's bit in the capabilities' mode masks.
std::uint32_t rigModeBit(RigMode mode);

std::string_view vfoName(Vfo vfo);
// "VFOA" and "VFOB": the two VFOs a Kenwood transceiver switches between. The protocol's other VFO
// names (Main, Sub, MEM, currVFO, ...) name nothing this program can select.
std::optional<Vfo> vfoFromName(std::string_view name);

// One command the protocol knows, whether or not this program does it.
struct RigCommandName {
  char shortName;             // '\0' when it has only a long name
  std::string_view longName;  // without the backslash; empty for quit, which has none
  int arguments;              // how many words follow it; -1: the rest of the line
};

// The command the protocol knows by this one-character name or long name; empty for any other.
std::optional<RigCommandName> rigCommandByShortName(char name);
std::optional<RigCommandName> rigCommandByLongName(std::string_view name);

}  // namespace tavilo
