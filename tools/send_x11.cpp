// tavilo-ptt-send [--window ID] FUNCTION STATE | --stdin: plays the host. Sends the "TAVILOFUNC" client
// message to every top-level window titled "TAVILO Kenwood PTT", or to the one window given; with --stdin
// one message for each "FUNCTION STATE" line of standard input, back to back, in that order.
// Exit status: 0 reached at least one window, 1 reached none, 2 bad arguments or input.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/layout.h"
#include "tools/request_lines.h"
#include "ptt/host_message.h"

namespace {

struct Request {
  long function = 0;
  long state = 0;
};

// Errors come back asynchronously; a window that caused one was not reached.
std::vector<XID> g_failed;

int recordError(Display*, XErrorEvent* error) {
  g_failed.push_back(error->resourceid);
  return 0;
}

std::optional<long long> parseInteger(const char* text, long long min, long long max, int base) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, base);
  if (errno != 0 || *end != '\0' || v < min || v > max) return std::nullopt;
  return v;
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

int usage() {
  std::fprintf(stderr, "usage: tavilo-ptt-send [--window ID] FUNCTION STATE\n"
                       "       tavilo-ptt-send [--window ID] --stdin\n"
                       "  FUNCTION, STATE: signed 32-bit integers (0 1 transmit, 0 0 receive)\n"
                       "  --window ID: send to this X11 window only (decimal or 0x hex)\n"
                       "  --stdin: send one message for each line \"FUNCTION STATE\" of standard input,\n"
                       "           in order and back to back; nothing is sent if any line is bad\n");
  return 2;
}

constexpr long long kLowest = std::numeric_limits<std::int32_t>::min();
constexpr long long kHighest = std::numeric_limits<std::int32_t>::max();

std::optional<Request> parseRequest(const char* function, const char* state) {
  const auto f = parseInteger(function, kLowest, kHighest, 10);
  const auto s = parseInteger(state, kLowest, kHighest, 10);
  if (!f || !s) return std::nullopt;
  return Request{static_cast<long>(*f), static_cast<long>(*s)};
}

std::optional<std::vector<Request>> readRequests(std::FILE* in) {
  return tavilo::sender::readRequestLines<Request>(
      in,
      [](const std::string& function, const std::string& state) {
        return parseRequest(function.c_str(), state.c_str());
      },
      "two signed 32-bit integers");
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<long long> window;
  std::vector<const char*> numbers;
  bool fromStdin = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--stdin") {
      fromStdin = true;
    } else if (arg == "--window") {
      if (++i == argc || !(window = parseInteger(argv[i], 1, std::numeric_limits<std::uint32_t>::max(), 0)))
        return usage();
    } else if (arg == "--help" || arg == "-h") {
      return usage();
    } else {
      numbers.push_back(argv[i]);
    }
  }
  std::vector<Request> requests;
  if (fromStdin) {
    if (!numbers.empty()) return usage();
    auto read = readRequests(stdin);
    if (!read) return 2;
    requests = std::move(*read);
  } else {
    const auto request = numbers.size() == 2 ? parseRequest(numbers[0], numbers[1]) : std::nullopt;
    if (!request) return usage();
    requests.push_back(*request);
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
  for (const Request& request : requests) {
    for (std::size_t t = 0; t < targets.size(); ++t) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = targets[t];
      event.xclient.message_type = message;
      event.xclient.format = 32;
      event.xclient.data.l[0] = request.function;
      event.xclient.data.l[1] = request.state;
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
