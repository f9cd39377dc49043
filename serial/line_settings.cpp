// Parses "baud,parity,data bits,stop bits" and names the field that is wrong.
#include "serial/line_settings.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tavilo {
namespace {

// The rates a PC serial port offers by name; anything between them is a typing error, not a rate.
constexpr std::array<std::uint32_t, 16> kStandardBauds = {110,   300,   600,   1200,  2400,   4800,   9600,   14400,
                                                          19200, 28800, 38400, 56000, 57600, 115200, 128000, 256000};

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

LineSettingsError refuse(std::string_view field, std::string_view value, std::string_view expected) {
  std::string reason(field);
  reason += " '";
  reason += value;
  reason += "' is not ";
  reason += expected;
  return {std::move(reason)};
}

}  // namespace

ParsedLineSettings parseLineSettings(std::string_view text) {
  std::array<std::string_view, 4> fields;
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    if (count == fields.size()) return LineSettingsError{"there are more than four fields"};
    fields[count++] = trimmed(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (count != fields.size()) return LineSettingsError{"there are fewer than four fields"};
  const auto [baudText, parityText, dataText, stopText] = fields;

  LineSettings s;
  std::uint32_t baud = 0;
  const bool baudRead = allDigits(baudText) &&
                        std::from_chars(baudText.data(), baudText.data() + baudText.size(), baud).ec == std::errc{};
  if (!baudRead || std::find(kStandardBauds.begin(), kStandardBauds.end(), baud) == kStandardBauds.end())
    return refuse("baud rate", baudText, "a standard rate from 110 to 256000");
  s.baud = baud;

  if (parityText.size() != 1) return refuse("parity", parityText, "one of n, e, o, m, s");
  switch (parityText[0]) {
    case 'n': case 'N': s.parity = Parity::none; break;
    case 'e': case 'E': s.parity = Parity::even; break;
    case 'o': case 'O': s.parity = Parity::odd; break;
    case 'm': case 'M': s.parity = Parity::mark; break;
    case 's': case 'S': s.parity = Parity::space; break;
    default: return refuse("parity", parityText, "one of n, e, o, m, s");
  }

  if (dataText.size() != 1 || dataText[0] < '5' || dataText[0] > '8')
    return refuse("data bits", dataText, "5, 6, 7 or 8");
  s.dataBits = static_cast<std::uint8_t>(dataText[0] - '0');

  if (stopText == "1") {
    s.stopBits = StopBits::one;
  } else if (stopText == "1.5") {
    s.stopBits = StopBits::oneAndHalf;
  } else if (stopText == "2") {
    s.stopBits = StopBits::two;
  } else {
    return refuse("stop bits", stopText, "1, 1.5 or 2");
  }
  return s;
}

std::string formatLineSettings(const LineSettings& s) {
  static constexpr char kParity[] = "neoms";
  static constexpr const char* kStop[] = {"1", "1.5", "2"};
  return std::to_string(s.baud) + "," + kParity[static_cast<int>(s.parity)] + "," + std::to_string(s.dataBits) + "," +
         kStop[static_cast<int>(s.stopBits)];
}

WriteTimeLimit writeTimeLimit(std::uint32_t baud) {
  constexpr std::uint32_t kMarginMs = 250;
  constexpr std::uint32_t kBitsPerCharacter = 11;
  if (baud == 0) return {kMarginMs, 100};
  // Rounded up: at 256000 baud a byte still gets a millisecond.
  return {kMarginMs, (2 * kBitsPerCharacter * 1000 + baud - 1) / baud};
}

}  // namespace tavilo
