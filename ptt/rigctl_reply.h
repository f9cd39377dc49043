// The replies of the radio-sharing port, in rigctld's forms: what a client is told about a command,
// once what became of it is known (a value from the radio, done, or an error such as a time-out), or
// at once for the commands that need no radio.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "ptt/rigctl_capabilities.h"
#include "ptt/rigctl_command.h"

namespace tavilo {

// What became of a command that went to the radio.
namespace rigans {
struct Done {};  // a set command the radio took
struct Frequency {
  std::uint64_t hz = 0;
};
struct Mode {
  RigMode mode = RigMode::USB;
  std::int32_t passbandHz = 0;
};
struct CurrentVfo {
  Vfo vfo = Vfo::A;
};
struct Ptt {
  bool transmitting = false;
};
struct Split {
  bool split = false;
  Vfo txVfo = Vfo::A;
};
struct Power {
  bool on = true;
};
}  // namespace rigans

using RigResult = std::variant<RigError, rigans::Done, rigans::Frequency, rigans::Mode, rigans::CurrentVfo, rigans::Ptt,
                               rigans::Split, rigans::Power>;

// The reply to a request whose result is known. A result that does not answer the request (a
// frequency for "m") is the program's own mistake and is answered "RPRT -7" (an internal error), never
// with a value that belongs to another question. Every reply ends in '\n'; in the extended form its
// last record is "RPRT n".
std::string formatRigReply(const RigRequest& request, const RigResult& result);

// The reply to a request that needs no radio: "\chk_vfo", "\dump_state" (with its key=value lines when
// the client has sent "\chk_vfo"), "\get_lock_mode", quit, a refused command, and a set command
// outside the capabilities (a frequency outside the receive range, a mode the radio has not: "Invalid
// parameter"; split on a radio without it: "Feature not available"). Empty when the radio must be
// asked.
std::optional<std::string> rigReplyWithoutRadio(const RigRequest& request, const RigCapabilities& caps,
                                                bool clientCheckedVfo);

// True for quit: after its reply the client's connection ends.
bool endsRigSession(const RigRequest& request);

}  // namespace tavilo
