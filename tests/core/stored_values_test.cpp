// Stored strings to numbers, list positions and check box values.
#include <gtest/gtest.h>

#include <cmath>

#include "settings/stored_values.h"

namespace tavilo {
namespace {

TEST(StoredValues, ReadsDecimalNumbersAPersonWouldWrite) {
  const std::pair<const char*, double> numbers[] = {
      {"3", 3},      {"2.5", 2.5},  {" 7 ", 7},   {"\t0\t", 0},  {"-1", -1},    {"+2", 2},    {".5", 0.5},
      {"5.", 5},     {"1e3", 1000}, {"2.5E-1", 0.25}, {"007", 7}, {"-0", 0},     {"1e+2", 100},
  };
  for (const auto& [text, value] : numbers) {
    const auto read = readDecimal(text);
    ASSERT_TRUE(read.has_value()) << "'" << text << "'";
    EXPECT_DOUBLE_EQ(*read, value) << text;
  }
  const char* notNumbers[] = {"",    " ",  "a",     "3a",   "a3",  "1,5", "1.5.2", "0x10", "&H10", "inf", "nan",
                              "e3",  ".",  "+",     "-",    "1e",  "1e+", "+-1",   "1 2",  "--1", "1e400", "\n1"};
  for (const char* text : notNumbers) EXPECT_FALSE(readDecimal(text).has_value()) << "'" << text << "'";
}

TEST(StoredValues, RoundsHalfToEvenWithinSixteenBits) {
  const std::pair<double, std::optional<std::int16_t>> cases[] = {
      {0.5, 0},     {1.5, 2},           {2.5, 2},       {-0.5, 0},     {-1.5, -2},         {0.49, 0},
      {0.51, 1},    {32767, 32767},     {32767.5, std::nullopt},  {32767.4, 32767},     {-32768, -32768},
      {-32768.5, -32768}, {-32768.6, std::nullopt}, {70000, std::nullopt}, {NAN, std::nullopt},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(roundToInt16(value), expected) << value;
}

TEST(StoredValues, ComPortBecomesAListPosition) {
  const std::pair<const char*, std::optional<std::int16_t>> cases[] = {
      {"1", 0}, {"3", 2}, {"2.5", 2}, {"1.5", 0}, {"7", 6}, {"0", -1}, {"a", std::nullopt}, {"", std::nullopt},
      {"70000", std::nullopt}, {"32768", 32767}, {"-32767", -32768},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(portListPosition(text), expected) << text;
}

TEST(StoredValues, MinAndTopBecomeACheckBoxValue) {
  const std::pair<const char*, std::optional<std::int16_t>> cases[] = {
      {"0", 0}, {"1", 1}, {"1.5", 2}, {"2", 2}, {"3", 3}, {"0.5", 0}, {"70000", std::nullopt}, {"x", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(checkBoxValue(text), expected) << text;
}

TEST(StoredValues, DtrRtsAndConfirmAreOnOnlyForExactlyOne) {
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {"1", true},   {"0", false},  {std::nullopt, false}, {"", false},     {" 1", false},
      {"1 ", false}, {"1.0", false}, {"01", false},        {"yes", false},  {"true", false},
  };
  for (const auto& [stored, on] : cases) EXPECT_EQ(storedOn(stored), on) << stored.value_or("(unreadable)");
}

}  // namespace
}  // namespace tavilo
