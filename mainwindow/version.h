// What the program says about itself, as the build names it: the project's version, the licence's
// copyright line, the licence and where problems are reported (all from the top CMakeLists.txt).
#pragma once

#include <string>
#include <string_view>

namespace tavilo {

inline constexpr std::string_view kVersion = TAVILO_VERSION;
inline constexpr std::string_view kCopyright = TAVILO_COPYRIGHT;
inline constexpr std::string_view kLicence = TAVILO_LICENCE;
inline constexpr std::string_view kReportProblemsAt = TAVILO_REPORT_PROBLEMS;

// The About box's text: name and version, then copyright, licence and where to report problems.
inline std::string aboutText(std::string_view name) {
  std::string text(name);
  text += "\nVersion ";
  text += kVersion;
  text += '\n';
  text += kCopyright;
  text += "\nFree software under the ";
  text += kLicence;
  text += "\nReport problems at ";
  text += kReportProblemsAt;
  return text;
}

}  // namespace tavilo
