// Stored-value conversions: strict decimal reading, rounding half to even, the 16-bit range.
#include "settings/stored_values.h"

#include "settings/keys.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tavilo {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when s is [digits][.digits][(e|E)[sign]digits] with at least one mantissa digit.
bool isPlainDecimal(std::string_view s) {
  std::size_t i = 0;
  std::size_t mantissaDigits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++mantissaDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t exponentStart = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i == exponentStart) return false;
  }
  return i == s.size();
}

}  // namespace

std::optional<double> readDecimal(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);

  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (!isPlainDecimal(text)) return std::nullopt;

  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Out of range either way (1e400 or 1e-400): no 16-bit value can come of it, so it is not a number here.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

std::optional<std::int16_t> roundToInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double rounded = std::floor(value);
  const double fraction = value - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  if (rounded < std::numeric_limits<std::int16_t>::min() || rounded > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::optional<std::int16_t> portListPosition(std::string_view stored) {
  const auto number = readDecimal(stored);
  if (!number) return std::nullopt;
  return roundToInt16(*number - 1.0);
}

std::optional<std::int16_t> checkBoxValue(std::string_view stored) {
  const auto number = readDecimal(stored);
  if (!number) return std::nullopt;
  return roundToInt16(*number);
}

std::optional<std::string> withinLongestStoredValue(std::optional<std::string> stored) {
  if (stored && stored->size() > kLongestStoredValue) return std::nullopt;
  return stored;
}

bool storedOn(const std::optional<std::string>& stored) { return stored && *stored == "1"; }

int transmitTimeoutMinutes(const std::optional<std::string>& stored) {
  const auto number = stored ? readDecimal(*stored) : std::nullopt;
  if (!number) return 0;
  for (const int minutes : kOfferedTimeoutMinutes) {
    if (*number == minutes) return minutes;
  }
  return 0;
}

std::optional<std::uint16_t> sharingPort(const std::optional<std::string>& stored) {
  if (!stored || stored->empty() || stored->size() > 5) return std::nullopt;
  std::uint32_t port = 0;
  for (const char c : *stored) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (port == 0 || port > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

}  // namespace tavilo
