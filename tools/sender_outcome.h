// How a sender ends, the same on Linux and on Windows: how many windows took the messages on standard
// output and, when none did, why on standard error, with an exit code for each outcome.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "mainwindow/layout.h"

namespace tavilo::sender {

inline constexpr int kReached = 0;
inline constexpr int kNoWindow = 1;
inline constexpr int kBadArguments = 2;
inline constexpr int kNoDisplay = 3;  // Linux only: the X display could not be opened

// The exit codes as the usage lists them; `withDisplay` for the X11 sender.
inline std::string exitStatusText(bool withDisplay) {
  std::string text = "Exit status:\n  0  a window took every message\n  1  no \"";
  text += kCaption;
  text += "\" window is running, or the one given did not take them\n  2  bad arguments or input\n";
  if (withDisplay) text += "  3  the X display cannot be opened\n";
  return text;
}

// `windowGiven`: --window's value as given, empty when the windows were found by their title.
inline int reportReached(int reached, std::string_view windowGiven) {
  std::printf("reached %d window%s\n", reached, reached == 1 ? "" : "s");
  if (reached > 0) return kReached;
  const std::string given(windowGiven);
  const std::string caption(kCaption);
  if (given.empty()) {
    std::fprintf(stderr, "tavilo-ptt-send: no %s window is running\n", caption.c_str());
  } else {
    std::fprintf(stderr, "tavilo-ptt-send: window %s did not take the message\n", given.c_str());
  }
  return kNoWindow;
}

}  // namespace tavilo::sender
