// tavilo-ptt-send [--window ID] FUNCTION STATE | --stdin: plays the host. Sends the "TAVILOFUNC" client
// message to every top-level window titled "TAVILO Kenwood PTT", or to the one window given; with --stdin
// one message for each "FUNCTION STATE" line of standard input, back to back, in that order.
// Exit status: 0 reached at least one window, 1 reached none, 2 bad arguments or input.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/layout.h"
#include "ptt/host_message.h"
#include "tools/request_lines.h"
#include "tools/tool_options.h"

namespace {

// Errors come back asynchronously; a window that caused one was not reached.
std::vector<XID> g_failed;

int recordError(Display*, XErrorEvent* error) {
  g_failed.push_back(error->resourceid);
  return 0;
}

std::string titleOf(Display* d, Window w, Atom netWmName, Atom utf8) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && type == utf8 && format == 8) {
    title.assign(reinterpret_cast<const char*>(data), count);
  } else {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name != nullptr) {
      title = name;
      XFree(name);
    }
  }
  if (data != nullptr) XFree(data);
  return title;
}

// Application windows carry the title; a dialog of theirs (WM_TRANSIENT_FOR) is not one of them.
void collect(Display* d, Window w, Atom netWmName, Atom utf8, std::vector<Window>& found) {
  Window transientFor = None;
  if (titleOf(d, w, netWmName, utf8) == tavilo::kCaption && !XGetTransientForHint(d, w, &transientFor))
    found.push_back(w);
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) collect(d, children[i], netWmName, utf8, found);
  if (children != nullptr) XFree(children);
}

constexpr char kUsage[] =
    "usage: tavilo-ptt-send [--window ID] FUNCTION STATE\n"
    "       tavilo-ptt-send [--window ID] --stdin\n"
    "       tavilo-ptt-send --help | --version\n"
    "  FUNCTION, STATE: signed 32-bit integers (0 1 transmit, 0 0 receive)\n"
    "  --window ID: send to this X11 window only, not to every window titled \"TAVILO Kenwood PTT\"\n"
    "  --stdin: send one message for each line \"FUNCTION STATE\" of standard input,\n"
    "           in order and back to back; nothing is sent if any line is bad\n"
    "  Numbers are decimal with an optional sign (-1, +1, 010 is ten) or hexadecimal after 0x (0x1f, -0x1).\n";

// The message's data is format 32, so each value travels as 32 bits; a window id is a 32-bit XID.
constexpr tavilo::sender::Ranges kRanges{
    .lowest = std::numeric_limits<std::int32_t>::min(),
    .highest = std::numeric_limits<std::int32_t>::max(),
    .windowLowest = 1,
    .windowHighest = std::numeric_limits<std::uint32_t>::max(),
};

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = tavilo::tools::answerHelpOrVersion(argc, argv, "tavilo-ptt-send", kUsage)) return *answered;
  const auto line = tavilo::sender::readCommandLine(argc, argv, kRanges);
  if (!line.command) return tavilo::tools::refuse("tavilo-ptt-send", line.fault, kUsage);
  const std::optional<long long> window = line.command->window;
  std::vector<tavilo::sender::Request> requests;
  if (line.command->fromStdin) {
    auto read = tavilo::sender::readRequestLines(stdin, kRanges);
    if (!read) return 2;
    requests = std::move(*read);
  } else {
    requests.push_back(line.command->request);
  }

  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "tavilo-ptt-send: cannot open display '%s'\n", XDisplayName(nullptr));
    std::printf("reached 0 windows\n");
    return 1;
  }
  XSetErrorHandler(recordError);
  const std::string name(tavilo::kHostMessageName);
  const Atom message = XInternAtom(d, name.c_str(), False);

  std::vector<Window> targets;
  if (window) {
    targets.push_back(static_cast<Window>(*window));
  } else {
    const Atom netWmName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    for (int s = 0; s < ScreenCount(d); ++s) collect(d, RootWindow(d, s), netWmName, utf8, targets);
  }

  // Messages go out in input order; Xlib flushes as its buffer fills, the X server keeps the order.
  std::vector<bool> refused(targets.size(), false);
  for (const tavilo::sender::Request& request : requests) {
    for (std::size_t t = 0; t < targets.size(); ++t) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = targets[t];
      event.xclient.message_type = message;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(request.function);
      event.xclient.data.l[1] = static_cast<long>(request.state);
      // No event mask: the event goes to the client that created the window, the program itself.
      if (XSendEvent(d, targets[t], False, NoEventMask, &event) == 0) refused[t] = true;
    }
  }
  XSync(d, False);
  int reached = 0;
  for (std::size_t t = 0; t < targets.size(); ++t) {
    const bool failed = std::find(g_failed.begin(), g_failed.end(), targets[t]) != g_failed.end();
    if (!refused[t] && !failed) ++reached;
  }
  std::printf("reached %d window%s\n", reached, reached == 1 ? "" : "s");
  XCloseDisplay(d);
  return reached > 0 ? 0 : 1;
}
