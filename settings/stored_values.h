// How stored strings become a port list position and a check box value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavilo {

// A decimal number as a person would write it: optional spaces or tabs around it, an optional sign,
// digits with at most one decimal point (".5" and "5." count), an optional exponent ("1e3").
// Empty text, a comma as decimal point, trailing letters, hexadecimal, "inf" and "nan" are not numbers.
std::optional<double> readDecimal(std::string_view text);

// To the nearest integer, ties to the even one; empty when the result does not fit 16 bits.
std::optional<std::int16_t> roundToInt16(double value);

// "ComPort": the number minus one, rounded; "3" is position 2 (COM3), "2.5" also 2.
std::optional<std::int16_t> portListPosition(std::string_view stored);

// "Min" and "Top": the number, rounded.
std::optional<std::int16_t> checkBoxValue(std::string_view stored);

// No value this program stores comes near this many bytes (a line-settings string is some twenty). A
// longer one is read as a value that cannot be read: its default stands in, and it stays as stored. It
// would only slow the window down (a text field of hundreds of kilobytes) for nothing it could mean.
inline constexpr std::size_t kLongestStoredValue = 4096;
std::optional<std::string> withinLongestStoredValue(std::optional<std::string> stored);

// The on/off values, "DTR", "RTS" and "Confirm": exactly "1" is on; anything else, and a value that
// cannot be read, off. A modem line then stays low, where no interface keys the transmitter by surprise.
bool storedOn(const std::optional<std::string>& stored);

// "TxTimeout": one of the minutes the menu offers (1, 2, 3, 5, 10); anything else, and a value that
// cannot be read, is 0, off.
int transmitTimeoutMinutes(const std::optional<std::string>& stored);

// "RigctlPort": a port number, 1 to 65535, in plain decimal digits ("4532"); anything else (absent, 0,
// a sign, spaces, a fraction, a value that cannot be read) is off.
std::optional<std::uint16_t> sharingPort(const std::optional<std::string>& stored);

}  // namespace tavilo
