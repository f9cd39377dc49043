// The program's command line, the same on both systems: it takes no arguments but the requests for its
// usage and its version, answered before any window exists, and refuses anything else by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavilo {

// How each system spells the requests: Windows takes "/?" beside the options both take.
enum class CommandLineStyle { linuxProgram, windowsProgram };

struct CommandLineAnswer {
  enum class Action { run, showUsage, showVersion, refuse };
  Action action = Action::run;
  // The usage, the version line, or why the command line was refused followed by the usage.
  std::string text;
  int exitCode = 0;
};

// Exit codes: 0 after --help or --version, kBadArguments for an argument the program does not take,
// kNoDisplay for a Linux program that cannot reach its display.
inline constexpr int kBadArguments = 2;
inline constexpr int kNoDisplay = 1;

// The arguments after the program's own name. --help (or -h, or /? on Windows) wins over every other
// argument, then --version.
CommandLineAnswer readCommandLine(const std::vector<std::string_view>& arguments, CommandLineStyle style);

std::string usageText(CommandLineStyle style);

// The one line a program of the Linux side says when the X display named by DISPLAY cannot be
// opened; `name` is DISPLAY's value, empty when it is not set.
std::string cannotOpenDisplay(std::string_view name);

}  // namespace tavilo
