// The program's command line on both systems: usage and version before anything else, every other
// argument refused by name with the usage, and the words for a display that cannot be opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/command_line.h"
#include "mainwindow/version.h"

namespace tavilo::test {
namespace {

using Action = CommandLineAnswer::Action;
constexpr auto kLinux = CommandLineStyle::linuxProgram;
constexpr auto kWindows = CommandLineStyle::windowsProgram;

struct Case {
  std::vector<std::string_view> arguments;
  CommandLineStyle style;
  Action action;
  std::string reason;  // the refusal's first line; empty for the others
};

const std::vector<Case> kCases = {
    {{}, kLinux, Action::run, ""},
    {{}, kWindows, Action::run, ""},
    {{"--help"}, kLinux, Action::showUsage, ""},
    {{"-h"}, kLinux, Action::showUsage, ""},
    {{"--help"}, kWindows, Action::showUsage, ""},
    {{"/?"}, kWindows, Action::showUsage, ""},
    {{"-x", "--help"}, kLinux, Action::showUsage, ""},       // help wins over an unknown argument
    {{"--version", "--help"}, kLinux, Action::showUsage, ""}, // and over the version
    {{"--version"}, kLinux, Action::showVersion, ""},
    {{"--version"}, kWindows, Action::showVersion, ""},
    {{"COM1", "--version"}, kWindows, Action::showVersion, ""},
    {{"/?"}, kLinux, Action::refuse, "tavilo-ptt: /?: the program takes no arguments"},
    {{"-V"}, kLinux, Action::refuse, "tavilo-ptt: -V: unknown option"},
    {{"--verbose", "x"}, kLinux, Action::refuse, "tavilo-ptt: --verbose: unknown option"},
    {{"-display", ":1"}, kLinux, Action::refuse, "tavilo-ptt: -display: unknown option"},
    {{"COM1"}, kLinux, Action::refuse, "tavilo-ptt: COM1: the program takes no arguments"},
    {{"-"}, kLinux, Action::refuse, "tavilo-ptt: -: the program takes no arguments"},
    {{""}, kLinux, Action::refuse, "tavilo-ptt: '': the program takes no arguments"},
    {{"/S"}, kWindows, Action::refuse, "tavilo-ptt: /S: unknown option"},
    {{"-help"}, kWindows, Action::refuse, "tavilo-ptt: -help: unknown option"},
};

TEST(ProgramCommandLine, EachArgumentGetsItsAnswer) {
  for (const Case& c : kCases) {
    std::string given;
    for (const auto a : c.arguments) given += " [" + std::string(a) + "]";
    SCOPED_TRACE(given + (c.style == kWindows ? " on Windows" : " on Linux"));
    const CommandLineAnswer answer = readCommandLine(c.arguments, c.style);
    ASSERT_EQ(answer.action, c.action);
    switch (c.action) {
      case Action::run:
        EXPECT_EQ(answer.exitCode, 0);
        break;
      case Action::showUsage:
        EXPECT_EQ(answer.text, usageText(c.style));
        EXPECT_EQ(answer.exitCode, 0);
        break;
      case Action::showVersion:
        EXPECT_EQ(answer.text, "tavilo-ptt " + std::string(kVersion) + "\n");
        EXPECT_EQ(answer.exitCode, 0);
        break;
      case Action::refuse:
        EXPECT_EQ(answer.text, c.reason + "\n" + usageText(c.style));
        EXPECT_EQ(answer.exitCode, kBadArguments);
        break;
    }
  }
}

TEST(ProgramCommandLine, TheUsageNamesEachRequestAndEveryExitStatus) {
  const std::string onLinux = usageText(kLinux);
  const std::string onWindows = usageText(kWindows);
  EXPECT_EQ(onLinux.substr(0, 39), "usage: tavilo-ptt [--help | --version]\n");
  EXPECT_EQ(onWindows.substr(0, 48), "usage: tavilo-ptt.exe [/? | --help | --version]\n");
  for (const std::string& usage : {onLinux, onWindows}) {
    EXPECT_NE(usage.find("--help"), std::string::npos);
    EXPECT_NE(usage.find("--version"), std::string::npos);
    EXPECT_NE(usage.find("\n  2  an argument the program does not take\n"), std::string::npos);
  }
  EXPECT_NE(onLinux.find("\n  1  the X display cannot be opened\n"), std::string::npos);
  EXPECT_EQ(onWindows.find("display"), std::string::npos) << "Windows has no X display";
  EXPECT_EQ(onLinux.find("/?"), std::string::npos) << "a Linux command takes no /?";
}

TEST(ProgramCommandLine, ADisplayThatCannotBeOpenedIsNamed) {
  EXPECT_EQ(cannotOpenDisplay(":0"), "cannot open the display :0");
  EXPECT_EQ(cannotOpenDisplay("host:10.0"), "cannot open the display host:10.0");
  EXPECT_EQ(cannotOpenDisplay(""), "cannot open a display: DISPLAY is not set");
}

}  // namespace
}  // namespace tavilo::test
