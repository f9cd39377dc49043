// The simulated radio's command line: which model it is and how it behaves on the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace tavilo::tools {

struct RadioSimOptions {
  std::uint16_t model = 23;            // --id: the number "ID;" answers, 0 to 999
  bool silent = false;                 // --silent: hears and prints, answers nothing
  std::optional<std::uint32_t> baud;   // --baud: answers only while the line is set to this speed
  std::uint32_t delayMs = 0;           // --delay: answers this late
  std::uint32_t autoInformationMs = 0; // --auto-info: sends its status line unasked this often; 0 never
  std::uint32_t noiseMs = 0;           // --noise: sends a burst of noise this often; 0 never
};

// The speeds a Kenwood's COM port offers, the ones --baud takes.
inline constexpr std::uint32_t kRadioSpeeds[] = {4800, 9600, 19200, 38400, 57600, 115200};
// The longest time --delay, --auto-info and --noise take: a minute.
inline constexpr std::uint32_t kLongestSimMs = 60000;

// The options after the program's name; a bad one gives the reason ("unknown option '--x'").
std::variant<RadioSimOptions, std::string> parseRadioSimOptions(int argc, const char* const* argv);

}  // namespace tavilo::tools
