// The program's version, as the build names it (the project's version in CMake).
#pragma once

#include <string_view>

namespace tavilo {

inline constexpr std::string_view kVersion = TAVILO_VERSION;

}  // namespace tavilo
