// tavilo-ptt-send [--window HANDLE] FUNCTION STATE | --stdin: plays the host program on Windows. Registers
// the host message and sends it to every top-level window titled like the program (or to one handle);
// with --stdin one message for each "FUNCTION STATE" line of standard input, back to back, in that order.
// Prints how many windows it reached. Exit 0: at least one, 1: none, 2: bad arguments or input.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "mainwindow/layout.h"
#include "tools/host_link_win.h"
#include "tools/sender_arguments.h"
#include "tools/sender_outcome.h"

namespace {

// A window that does not answer within this time is not counted; the sender must not hang on it.
constexpr UINT kAnswerTimeoutMs = 5000;

// Built by appending, as GCC 12 at -O2 warns falsely (-Wrestrict) about a chain of + on literals.
std::string usage() {
  std::string text =
      "usage: tavilo-ptt-send [--window HANDLE] FUNCTION STATE\n"
      "       tavilo-ptt-send [--window HANDLE] --stdin\n"
      "       tavilo-ptt-send --help | --version\n"
      "  FUNCTION 0 is PTT; STATE 1 transmit, 0 receive. Both are signed 64-bit integers, sent at full width.\n"
      "  --window HANDLE: send to this window only, not to every window titled \"";
  text += tavilo::kCaption;
  text +=
      "\"\n"
      "  --stdin: one message for each line \"FUNCTION STATE\" of standard input, in order and\n"
      "           back to back; nothing is sent if any line is bad.\n"
      "  Numbers are decimal with an optional sign (-1, +1, 010 is ten) or hexadecimal after 0x (0x1f, -0x1).\n";
  text += tavilo::sender::exitStatusText(false);
  return text;
}

// The message's parameters are pointer-sized, so values beyond 32 bits can be tried; the program
// decides what it accepts. A handle is any value but zero.
constexpr tavilo::sender::Ranges kRanges{
    .lowest = std::numeric_limits<long long>::min(),
    .highest = std::numeric_limits<long long>::max(),
    .windowLowest = std::numeric_limits<long long>::min(),
    .windowHighest = std::numeric_limits<long long>::max(),
};

}  // namespace

int main(int argc, char** argv) {
  const auto run = tavilo::sender::readSenderRun(argc, argv, kRanges, usage());
  if (run.exitNow) return *run.exitNow;

  std::optional<HWND> window;
  if (run.window) window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(*run.window));
  tavilo::tools::HostLinkWin link = tavilo::tools::HostLinkWin::toProgram(window, kAnswerTimeoutMs);
  for (const tavilo::sender::Request& request : run.requests) link.send(request.function, request.state);
  const int reached = link.reached();
  return tavilo::sender::reportReached(reached, run.windowText);
}
