// Which line-settings strings the serial control takes.
#include <gtest/gtest.h>

#include "fakes.h"
#include "serial/line_settings.h"

namespace tavilo::test {
namespace {

TEST(LineSettings, AcceptedStrings) {
  const std::pair<const char*, const char*> cases[] = {
      {"9600,n,8,1", "9600,n,8,1"},     {"4800,N,8,1", "4800,n,8,1"},   {"110,e,7,2", "110,e,7,2"},
      {"256000,o,5,1.5", "256000,o,5,1.5"}, {"19200,M,6,1", "19200,m,6,1"}, {"115200,s,8,2", "115200,s,8,2"},
      {" 9600 , n , 8 , 1 ", "9600,n,8,1"}, {"\t1200,n,8,1", "1200,n,8,1"},
  };
  for (const auto& [text, expected] : cases) {
    const auto parsed = parseLineSettings(text);
    ASSERT_TRUE(std::holds_alternative<LineSettings>(parsed)) << text << ": " << std::get<LineSettingsError>(parsed).reason;
    EXPECT_EQ(describe(std::get<LineSettings>(parsed)), expected) << text;
  }
}

TEST(LineSettings, RefusedStringsNameTheField) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "fewer than four"},          {"9600,n,8", "fewer than four"},   {"9600,n,8,1,", "more than four"},
      {"9600,n,8,1,x", "more than four"}, {"9601,n,8,1", "baud rate"},      {"0,n,8,1", "baud rate"},
      {"512000,n,8,1", "baud rate"},    {"-9600,n,8,1", "baud rate"},      {"96OO,n,8,1", "baud rate"},
      {"99999999999,n,8,1", "baud rate"}, {",n,8,1", "baud rate"},          {"9600,x,8,1", "parity 'x'"},
      {"9600,,8,1", "parity"},          {"9600,no,8,1", "parity"},         {"9600,n,4,1", "data bits"},
      {"9600,n,9,1", "data bits"},      {"9600,n,08,1", "data bits"},      {"9600,n,8,3", "stop bits"},
      {"9600,n,8,1.0", "stop bits"},    {"9600,n,8,", "stop bits"},        {"9600;n;8;1", "fewer than four"},
  };
  for (const auto& [text, reason] : cases) {
    const auto parsed = parseLineSettings(text);
    ASSERT_TRUE(std::holds_alternative<LineSettingsError>(parsed)) << text;
    EXPECT_NE(std::get<LineSettingsError>(parsed).reason.find(reason), std::string::npos)
        << text << " gave: " << std::get<LineSettingsError>(parsed).reason;
  }
}

// Three bytes at 9600 baud take about 3 ms on the wire: a write gets a quarter of a second more, and
// the slowest line still gets two character times a byte.
TEST(LineSettings, WriteTimeLimitIsAMarginPlusTwoCharacterTimesAByte) {
  const struct {
    std::uint32_t baud;
    std::uint32_t perByteMs, threeBytesMs;
  } cases[] = {{110, 200, 850}, {9600, 3, 259}, {115200, 1, 253}, {256000, 1, 253}};
  for (const auto& c : cases) {
    const WriteTimeLimit limit = writeTimeLimit(c.baud);
    EXPECT_EQ(limit.perByteMs, c.perByteMs) << c.baud;
    EXPECT_EQ(limit.forBytes(3), c.threeBytesMs) << c.baud;
  }
}

}  // namespace
}  // namespace tavilo::test
