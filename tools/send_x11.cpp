// tavilo-ptt-send [--window ID] FUNCTION STATE | --stdin: plays the host. Sends the "TAVILOFUNC" client
// message to every top-level window titled "TAVILO Kenwood PTT", or to the one window given; with --stdin
// one message for each "FUNCTION STATE" line of standard input, back to back, in that order.
// Exit status: 0 reached at least one window, 1 reached none, 2 bad arguments or input, 3 no display.
#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "mainwindow/command_line.h"
#include "mainwindow/layout.h"
#include "tools/host_link_x11.h"
#include "tools/sender_arguments.h"
#include "tools/sender_outcome.h"

namespace {

// Built by appending, as GCC 12 at -O2 warns falsely (-Wrestrict) about a chain of + on literals.
std::string usage() {
  std::string text =
      "usage: tavilo-ptt-send [--window ID] FUNCTION STATE\n"
      "       tavilo-ptt-send [--window ID] --stdin\n"
      "       tavilo-ptt-send --help | --version\n"
      "  FUNCTION, STATE: signed 32-bit integers (0 1 transmit, 0 0 receive)\n"
      "  --window ID: send to this X11 window only, not to every window titled \"";
  text += tavilo::kCaption;
  text +=
      "\"\n"
      "  --stdin: send one message for each line \"FUNCTION STATE\" of standard input,\n"
      "           in order and back to back; nothing is sent if any line is bad\n"
      "  Numbers are decimal with an optional sign (-1, +1, 010 is ten) or hexadecimal after 0x (0x1f, -0x1).\n";
  text += tavilo::sender::exitStatusText(true);
  return text;
}

// The message's data is format 32, so each value travels as 32 bits; a window id is a 32-bit XID.
constexpr tavilo::sender::Ranges kRanges{
    .lowest = std::numeric_limits<std::int32_t>::min(),
    .highest = std::numeric_limits<std::int32_t>::max(),
    .windowLowest = 1,
    .windowHighest = std::numeric_limits<std::uint32_t>::max(),
};

}  // namespace

int main(int argc, char** argv) {
  const auto run = tavilo::sender::readSenderRun(argc, argv, kRanges, usage());
  if (run.exitNow) return *run.exitNow;

  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "tavilo-ptt-send: %s\n", tavilo::cannotOpenDisplay(name != nullptr ? name : "").c_str());
    return tavilo::sender::kNoDisplay;
  }
  std::optional<Window> window;
  if (run.window) window = static_cast<Window>(*run.window);
  tavilo::tools::HostLinkX11 link = tavilo::tools::HostLinkX11::toProgram(d, window);
  for (const tavilo::sender::Request& request : run.requests) link.send(request.function, request.state);
  const int reached = link.reached();
  XCloseDisplay(d);
  return tavilo::sender::reportReached(reached, run.windowText);
}
