// Integers as both senders read them, on the command line and on standard input: an optional sign,
// then decimal digits, or 0x (or 0X) and hexadecimal digits. Nothing else: no spaces, no suffixes,
// and no octal, so a leading zero is still decimal ("010" is ten), as a user who pads a number means
// it. The same text is the same number to both senders; only the range each accepts differs.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tavilo::sender {

struct IntegerText {
  enum class Reading { value, notInteger, outOfRange };
  Reading reading = Reading::notInteger;
  long long value = 0;
};

inline int digitValue(char c, unsigned base) {
  int digit = -1;
  if (c >= '0' && c <= '9') digit = c - '0';
  if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  return digit >= 0 && static_cast<unsigned>(digit) < base ? digit : -1;
}

inline IntegerText readInteger(std::string_view text, long long lowest, long long highest) {
  using Reading = IntegerText::Reading;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return {};
  // Every digit is checked before the size is: "99999999999999999999" is an integer out of range,
  // "99999999999999999999x" is no integer at all.
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t magnitude = 0;
  bool tooLong = false;
  for (const char c : text) {
    const int digit = digitValue(c, base);
    if (digit < 0) return {};
    const auto d = static_cast<std::uint64_t>(digit);
    if (magnitude > (kMost - d) / base) {
      tooLong = true;
    } else {
      magnitude = magnitude * base + d;
    }
  }
  constexpr auto kLowestMagnitude = static_cast<std::uint64_t>(std::numeric_limits<long long>::max()) + 1;
  if (tooLong || magnitude > (negative ? kLowestMagnitude : kLowestMagnitude - 1)) return {Reading::outOfRange, 0};
  long long value = 0;
  if (!negative) {
    value = static_cast<long long>(magnitude);
  } else if (magnitude == kLowestMagnitude) {
    value = std::numeric_limits<long long>::min();
  } else {
    value = -static_cast<long long>(magnitude);
  }
  if (value < lowest || value > highest) return {Reading::outOfRange, value};
  return {Reading::value, value};
}

// An argument as a reason names it: as typed, or in quotes where it is empty or holds a space, which
// would not show otherwise. Built by appending: GCC 12 at -O2 warns falsely (-Wrestrict) about a chain
// of + on literals.
inline std::string shown(std::string_view text) {
  const bool plain = !text.empty() && text.find_first_of(" \t\r\n\v\f") == std::string_view::npos;
  std::string out;
  out.reserve(text.size() + 2);
  if (!plain) out += '\'';
  out += text;
  if (!plain) out += '\'';
  return out;
}

// What is wrong with a text that did not read as a value, naming what it was meant to be:
// "1.5: not a number (STATE)", "4294967296: out of range for STATE (-2147483648 to 2147483647)".
inline std::string whyNotAValue(std::string_view text, const IntegerText& read, std::string_view what,
                                long long lowest, long long highest) {
  std::string reason = shown(text);
  if (read.reading == IntegerText::Reading::notInteger) {
    reason += ": not a number (";
    reason += what;
    reason += ')';
    return reason;
  }
  reason += ": out of range for ";
  reason += what;
  reason += " (" + std::to_string(lowest) + " to " + std::to_string(highest) + ")";
  return reason;
}

}  // namespace tavilo::sender
