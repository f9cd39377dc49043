// The program's only two reports to the user.
#pragma once

#include <string_view>

namespace tavilo {

inline constexpr std::string_view kComPortError = "Com port error";
inline constexpr std::string_view kInvalidComportSettings = "Invalid comport settings";

}  // namespace tavilo
