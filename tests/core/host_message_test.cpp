// Which messages are PTT requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ptt/host_message.h"

namespace tavilo {
namespace {

constexpr std::uint32_t kId = 0xC123;
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

struct Case {
  const char* what;
  std::uint32_t msgId, message;
  std::int64_t wParam, lParam;
  std::optional<PttRequest> expected;
};

TEST(HostMessage, OnlyTheRegisteredMessageWithThirtyTwoBitParametersIsARequest) {
  const Case cases[] = {
      {"transmit", kId, kId, 0, 1, PttRequest{0, 1}},
      {"receive", kId, kId, 0, 0, PttRequest{0, 0}},
      {"other function passes through as a request", kId, kId, 5, 1, PttRequest{5, 1}},
      {"extremes of the range", kId, kId, kInt32Min, kInt32Max, PttRequest{static_cast<std::int32_t>(kInt32Min),
                                                                          static_cast<std::int32_t>(kInt32Max)}},
      {"negative state", kId, kId, 0, -1, PttRequest{0, -1}},
      {"another message", kId, kId + 1, 0, 1, std::nullopt},
      {"failed registration never matches message 0", 0, 0, 0, 1, std::nullopt},
      {"state 1 plus 2^32 is not truncated to 1", kId, kId, 0, (std::int64_t{1} << 32) + 1, std::nullopt},
      {"state just above the range", kId, kId, 0, kInt32Max + 1, std::nullopt},
      {"state just below the range", kId, kId, 0, kInt32Min - 1, std::nullopt},
      {"function 2^32 is not truncated to 0", kId, kId, std::int64_t{1} << 32, 1, std::nullopt},
      {"wParam of all ones from a 64-bit sender is -1", kId, kId, -1, 1, PttRequest{-1, 1}},
      {"wParam 0xFFFFFFFF zero-extended", kId, kId, 0xFFFFFFFFll, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostRequest(c.msgId, c.message, c.wParam, c.lParam), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace tavilo
