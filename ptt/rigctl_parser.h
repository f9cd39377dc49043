// Reads what a client of the radio-sharing port sends, as Hamlib 4.5's rigctld takes it: lines of
// short commands ("F 7074000", "fm") and long ones ("\get_freq"), each with an optional leading
// punctuation character that asks for the extended reply form. Bounded: a line longer than
// kRigctlMaxLine is refused without being kept, and a line that holds a byte no command is made of is
// refused whole, so that noise can never carry a command.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ptt/rigctl_command.h"

namespace tavilo {

// The longest line, without its '\n', that is read as commands. A client's lines are a few dozen
// bytes; rigctld's longest commands ("\set_clock 2024-01-01T12:00:00.000+00") are under 64.
inline constexpr std::size_t kRigctlMaxLine = 512;

// The requests one line holds (without its '\n'), in order. None for an empty line, a comment ('#'
// to the end of the line) or a lone reply-form character. A line is read up to the first command
// that is not known (its arguments cannot be told from the next command), and to the end otherwise.
std::vector<RigRequest> parseRigctlLine(std::string_view line);

// Splits one client's byte stream into lines and reads each one as it is completed. Keeps at most
// kRigctlMaxLine bytes of an unfinished line: past that it answers the line once with "Invalid
// parameter" at once (a client that never ends its line still hears why) and drops the rest of it, up
// to and with its '\n'.
class RigctlLineReader {
 public:
  // Appends to `out` the requests of every line these bytes complete.
  void feed(std::string_view bytes, std::vector<RigRequest>& out);
  // Bytes of an unfinished line, held until its '\n' arrives.
  std::size_t pendingBytes() const { return partial_.size(); }
  // Inside a line whose '\n' has not come: bytes of it held, or the rest of a line too long dropped.
  bool midLine() const { return !partial_.empty() || dropping_; }

 private:
  std::string partial_;
  bool dropping_ = false;  // inside a line that was too long, until its '\n'
};

}  // namespace tavilo
