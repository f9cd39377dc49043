// What every tool of this project answers before it looks at anything else: --help (or -h), the usage
// on standard output and exit 0; --version, its name and the project's version and exit 0. A bad
// command line gets the reason, then the usage, on standard error and exit 2.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#ifndef TAVILO_VERSION
#error "TAVILO_VERSION comes from the build: the CMake project version"
#endif

namespace tavilo::tools {

inline std::optional<int> answerHelpOrVersion(int argc, char** argv, const char* name, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("%s %s\n", name, TAVILO_VERSION);
      return 0;
    }
  }
  return std::nullopt;
}

inline int refuse(const char* name, const std::string& fault, const char* usage) {
  std::fprintf(stderr, "%s: %s\n", name, fault.c_str());
  std::fputs(usage, stderr);
  return 2;
}

}  // namespace tavilo::tools
