// The line-settings string ("9600,n,8,1") parsed once, here, for every serial back end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tavilo {

enum class Parity : std::uint8_t { none, even, odd, mark, space };
enum class StopBits : std::uint8_t { one, oneAndHalf, two };

struct LineSettings {
  std::uint32_t baud = 9600;
  Parity parity = Parity::none;
  std::uint8_t dataBits = 8;
  StopBits stopBits = StopBits::one;

  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// A refused string names the field that was wrong, e.g. "parity 'x' is not one of n, e, o, m, s".
struct LineSettingsError {
  std::string reason;
};

using ParsedLineSettings = std::variant<LineSettings, LineSettingsError>;

// Four comma-separated fields: baud rate, parity letter, data bits, stop bits.
// Spaces and tabs around a field are allowed; nothing else is.
// Baud: one of the standard rates from 110 to 256000. Parity: n, e, o, m or s, either case.
// Data bits: 5 to 8. Stop bits: 1, 1.5 or 2.
ParsedLineSettings parseLineSettings(std::string_view text);
// The settings as the string a user types: "9600,n,8,1", "110,n,5,1.5".
std::string formatLineSettings(const LineSettings& settings);

// How long a write may take before it counts as failed, for every serial back end: a margin for the
// driver and the adapter, plus 22 bit times a byte (two characters of a start bit, 8 data bits,
// parity and a stop bit; nearly two with 2 stop bits). Past it the write gives up: what went out stays
// queued in order, so the radio never sees a command torn out of the middle of what it was sent.
struct WriteTimeLimit {
  std::uint32_t marginMs;
  std::uint32_t perByteMs;
  std::uint32_t forBytes(std::size_t count) const { return marginMs + perByteMs * static_cast<std::uint32_t>(count); }
};
WriteTimeLimit writeTimeLimit(std::uint32_t baud);

}  // namespace tavilo
