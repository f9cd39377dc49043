// The host message decision.
#include "ptt/host_message.h"

#include <limits>

namespace tavilo {
namespace {

bool fits32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

std::optional<PttRequest> hostRequest(std::uint32_t msgId, std::uint32_t message, std::int64_t wParam,
                                      std::int64_t lParam) {
  if (msgId == 0 || message != msgId) return std::nullopt;
  if (!fits32(wParam) || !fits32(lParam)) return std::nullopt;
  return PttRequest{static_cast<std::int32_t>(wParam), static_cast<std::int32_t>(lParam)};
}

}  // namespace tavilo
