// Which window messages carry a PTT request, and what a request asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavilo {

inline constexpr std::string_view kHostMessageName = "TAVILOFUNC";

struct PttRequest {
  std::int32_t function = 0;
  std::int32_t state = 0;
  friend bool operator==(const PttRequest&, const PttRequest&) = default;
};

// The request a message carries: only the registered message (never number 0, the number of a
// failed registration), and only with both parameters inside the 32-bit signed range; a wider value
// is not a request and is not truncated into one. The parameters arrive pointer-sized and signed.
std::optional<PttRequest> hostRequest(std::uint32_t msgId, std::uint32_t message, std::int64_t wParam,
                                      std::int64_t lParam);

}  // namespace tavilo
