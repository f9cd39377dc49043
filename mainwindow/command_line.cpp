// The program's usage and the reasons it gives for an argument it does not take.
#include "mainwindow/command_line.h"

#include "mainwindow/version.h"

namespace tavilo {

namespace {

constexpr std::string_view kCommandName = "tavilo-ptt";

bool asksForUsage(std::string_view argument, CommandLineStyle style) {
  return argument == "--help" || argument == "-h" || (style == CommandLineStyle::windowsProgram && argument == "/?");
}

bool looksLikeAnOption(std::string_view argument, CommandLineStyle style) {
  return argument.size() > 1 &&
         (argument[0] == '-' || (style == CommandLineStyle::windowsProgram && argument[0] == '/'));
}

}  // namespace

std::string usageText(CommandLineStyle style) {
  const bool windows = style == CommandLineStyle::windowsProgram;
  std::string text = "usage: ";
  text += kCommandName;
  text += windows ? ".exe [/? | --help | --version]\n" : " [--help | --version]\n";
  // A terminal shows the lines as they are; a message box wraps a paragraph to its own width.
  const char* const lineEnd = windows ? " " : "\n";
  text += "Keys a Kenwood transceiver for the TAVILO host program: the host's requests to";
  text += lineEnd;
  text += "transmit and to receive go to the radio's serial port as \"TX;\" and \"RX;\".";
  text += lineEnd;
  text += "The port and its settings are chosen in the window and kept for the next start.\n\n";
  text += windows ? "  /?, -h, --help  show this help and exit\n"
                    "  --version       show the program's version and exit\n"
                  : "  -h, --help     show this help and exit\n"
                    "      --version  show the program's version and exit\n";
  text += "\nExit status:\n  0  the window was closed, or the help or the version was shown\n";
  if (!windows) text += "  1  the X display cannot be opened\n";
  text += "  2  an argument the program does not take\n";
  return text;
}

CommandLineAnswer readCommandLine(const std::vector<std::string_view>& arguments, CommandLineStyle style) {
  for (const std::string_view argument : arguments) {
    if (asksForUsage(argument, style)) return {CommandLineAnswer::Action::showUsage, usageText(style), 0};
  }
  for (const std::string_view argument : arguments) {
    if (argument == "--version") {
      std::string line(kCommandName);
      line += ' ';
      line += kVersion;
      line += '\n';
      return {CommandLineAnswer::Action::showVersion, line, 0};
    }
  }
  if (arguments.empty()) return {};
  const std::string_view first = arguments.front();
  std::string text(kCommandName);
  text += ": ";
  text += first.empty() ? "''" : first;
  text += looksLikeAnOption(first, style) ? ": unknown option\n" : ": the program takes no arguments\n";
  text += usageText(style);
  return {CommandLineAnswer::Action::refuse, text, kBadArguments};
}

std::string cannotOpenDisplay(std::string_view name) {
  if (name.empty()) return "cannot open a display: DISPLAY is not set";
  std::string text = "cannot open the display ";
  text += name;
  return text;
}

}  // namespace tavilo
