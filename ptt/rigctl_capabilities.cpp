// The capabilities' text, line by line in the order the NET rigctl client reads it.
#include "ptt/rigctl_capabilities.h"

#include <cstdio>

namespace tavilo {
namespace {

std::string hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(v));
  return buf;
}

constexpr std::uint32_t kVfoAB = 0x3;  // the range's VFOs: A and B
constexpr const char* kEndOfRanges = "0 0 0 0 0 0 0\n";

// "start end modes low-power high-power vfos antennas": the frequencies with six decimals, powers in
// milliwatts (-1: not stated; the program sets no power), no antenna.
std::string range(const RigFrequencyRange& r, std::uint32_t modes) {
  return std::to_string(r.lowHz) + ".000000 " + std::to_string(r.highHz) + ".000000 " + hex(modes) + " -1 -1 " +
         hex(kVfoAB) + " 0x0\n";
}

}  // namespace

std::string formatDumpState(const RigCapabilities& caps, bool withKeys) {
  std::string s;
  s += "1\n";  // the protocol's version
  s += "2\n";  // the model: a NET rigctl server
  s += "0\n";  // ITU region: not stated
  s += range(caps.receive, caps.modes);
  s += kEndOfRanges;
  s += range(caps.transmit, caps.modes);
  s += kEndOfRanges;
  s += hex(caps.modes) + " 1\n";  // tuning steps: 1 Hz in every mode
  s += "0 0\n";
  s += hex(caps.modes) + " 0\n";  // filters: the radio's own in every mode
  s += "0 0\n";
  s += "0\n0\n0\n";                          // RIT, XIT and IF shift: none set through this program
  s += "0\n";                                // announcements: none
  s += "\n\n";                               // preamplifiers, attenuators: none
  for (int i = 0; i < 6; ++i) s += "0x0\n";  // get/set functions, levels, parameters: none
  if (!withKeys) return s;
  s += "vfo_ops=0x0\n";
  s += "ptt_type=0x1\n";  // PTT by CAT command
  s += "targetable_vfo=0x0\n";
  s += "has_set_vfo=1\n";
  s += "has_get_vfo=1\n";
  s += "has_set_freq=1\n";
  s += "has_get_freq=1\n";
  s += "done\n";
  return s;
}

}  // namespace tavilo
