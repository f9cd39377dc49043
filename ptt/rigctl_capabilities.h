// What the radio-sharing port tells a client this program can do with the radio, and the text of
// "\dump_state" that says it, in the layout Hamlib 4.5's NET rigctl client reads when it opens.
#pragma once

#include <cstdint>
#include <string>

#include "ptt/rigctl_command.h"

namespace tavilo {

struct RigFrequencyRange {
  std::uint64_t lowHz = 0;
  std::uint64_t highHz = 0;
  bool holds(std::uint64_t hz) const { return hz >= lowHz && hz <= highHz; }
};

// The modes a Kenwood transceiver's MD command selects: LSB, USB, CW, FM, AM, FSK (RTTY), CW-R and
// FSK-R. Made from the table of MD digits (rigctl_kenwood.cpp), so that what the capabilities offer is
// what MD can set.
std::uint32_t kenwoodModes();

struct RigCapabilities {
  // Receive coverage of the Kenwood HF transceivers (30 kHz to 60 MHz); the radio itself refuses
  // what it cannot tune.
  RigFrequencyRange receive{30'000, 60'000'000};
  // Transmit: 160 m to 6 m.
  RigFrequencyRange transmit{1'800'000, 54'000'000};
  std::uint32_t modes = kenwoodModes();
  // Transmitting on the other VFO (the radio's FT command).
  bool split = true;
};

// The reply to "\dump_state", in the default form: protocol version, model, region, the receive and
// transmit ranges, tuning steps, filters, the RIT/XIT/IF-shift limits, announcements, preamplifiers,
// attenuators, the function/level/parameter masks (none: the program reads and sets no levels); then,
// for a client that has sent "\chk_vfo" (rigctld sends them to no other), "key=value" lines and
// "done". PTT by CAT, frequency and mode through the radio, VFO A and B; no VFO is targetable without
// selecting it, so the client switches to a VFO before it reads or sets it.
std::string formatDumpState(const RigCapabilities& caps, bool withKeys);

}  // namespace tavilo
