// The host's side of the X11 link: finds the program's main windows and sends them "TAVILOFUNC" client
// messages, for the sender, the benchmark and anything else that plays the host.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tavilo::tools {

// Every window titled like the program on every screen, also below a window manager's frame, still
// starting or minimized; not a dialog of its own (a window with WM_TRANSIENT_FOR).
std::vector<Window> findMainWindows(Display* display);

class HostLinkX11 {
 public:
  // To these windows. Errors the X server reports against one of them from here on mark it as not reached.
  HostLinkX11(Display* display, std::vector<Window> targets);
  // To the one window given, or else to every main window there is now.
  static HostLinkX11 toProgram(Display* display, std::optional<Window> window);

  const std::vector<Window>& targets() const { return targets_; }
  // Queues one message for every target. Xlib sends as its buffer fills and the server keeps the
  // order, so a stream of them arrives in the order given.
  void send(std::int64_t function, std::int64_t state);
  // Hands whatever is queued to the server now: a single request is not left waiting in the buffer.
  void flush();
  // Waits until the server has handled everything sent; how many targets took every message.
  int reached();

 private:
  Display* display_;
  std::vector<Window> targets_;
  std::vector<bool> refused_;
  Atom message_;
  unsigned long firstSerial_;
};

}  // namespace tavilo::tools
