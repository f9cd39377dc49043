// tavilo-ptt-send [--window ID] FUNCTION STATE: plays the host. Sends the "TAVILOFUNC" client message
// to every top-level window titled "TAVILO Kenwood PTT", or to the one window given.
// Exit status: 0 reached at least one window, 1 reached none, 2 bad arguments.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
#include "ptt/host_message.h"

namespace {

bool g_xError = false;

int recordError(Display*, XErrorEvent*) {
  g_xError = true;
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
                       "  FUNCTION, STATE: signed 32-bit integers (0 1 transmit, 0 0 receive)\n"
                       "  --window ID: send to this X11 window only (decimal or 0x hex)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<long long> window;
  std::vector<const char*> numbers;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--window") {
      if (++i == argc || !(window = parseInteger(argv[i], 1, std::numeric_limits<std::uint32_t>::max(), 0)))
        return usage();
    } else if (arg == "--help" || arg == "-h") {
      return usage();
    } else {
      numbers.push_back(argv[i]);
    }
  }
  constexpr long long lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
  const auto function = numbers.size() == 2 ? parseInteger(numbers[0], lo, hi, 10) : std::nullopt;
  const auto state = numbers.size() == 2 ? parseInteger(numbers[1], lo, hi, 10) : std::nullopt;
  if (!function || !state) return usage();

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

  int reached = 0;
  for (Window target : targets) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = message;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(*function);
    event.xclient.data.l[1] = static_cast<long>(*state);
    g_xError = false;
    // No event mask: the event goes to the client that created the window, the program itself.
    const Status sent = XSendEvent(d, target, False, NoEventMask, &event);
    XSync(d, False);
    if (sent != 0 && !g_xError) ++reached;
  }
  std::printf("reached %d window%s\n", reached, reached == 1 ? "" : "s");
  XCloseDisplay(d);
  return reached > 0 ? 0 : 1;
}
