// Windows found by their title through the whole tree, messages sent with no event mask, and a window
// counted as reached unless Xlib or the server refused a message to it.
#include "tools/host_link_x11.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <string>

#include "mainwindow/layout.h"
#include "ptt/host_message.h"

namespace tavilo::tools {

namespace {

struct ServerError {
  XID resource;
  unsigned long serial;
};

// Errors come back asynchronously, long after the call that caused them; the handler is the process's
// own, so all links on all displays share one record. A window that vanishes during a search is an
// error too, and must not end the process as Xlib's default handler would.
std::vector<ServerError>& recordedErrors() {
  static std::vector<ServerError> errors;
  return errors;
}

int recordError(Display*, XErrorEvent* error) {
  recordedErrors().push_back({error->resourceid, error->serial});
  return 0;
}

void recordErrors() { XSetErrorHandler(recordError); }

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

void collect(Display* d, Window w, Atom netWmName, Atom utf8, std::vector<Window>& found) {
  Window transientFor = None;
  if (titleOf(d, w, netWmName, utf8) == kCaption && !XGetTransientForHint(d, w, &transientFor)) found.push_back(w);
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) collect(d, children[i], netWmName, utf8, found);
  if (children != nullptr) XFree(children);
}

}  // namespace

std::vector<Window> findMainWindows(Display* display) {
  recordErrors();
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  std::vector<Window> found;
  for (int s = 0; s < ScreenCount(display); ++s) collect(display, RootWindow(display, s), netWmName, utf8, found);
  return found;
}

HostLinkX11::HostLinkX11(Display* display, std::vector<Window> targets)
    : display_(display), targets_(std::move(targets)), refused_(targets_.size(), false) {
  recordErrors();
  const std::string name(kHostMessageName);
  message_ = XInternAtom(display_, name.c_str(), False);
  // Every request from here on has at least this serial; earlier errors belong to someone else.
  firstSerial_ = NextRequest(display_);
}

HostLinkX11 HostLinkX11::toProgram(Display* display, std::optional<Window> window) {
  if (window) return HostLinkX11(display, {*window});
  return HostLinkX11(display, findMainWindows(display));
}

void HostLinkX11::send(std::int64_t function, std::int64_t state) {
  for (std::size_t t = 0; t < targets_.size(); ++t) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = targets_[t];
    event.xclient.message_type = message_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(function);
    event.xclient.data.l[1] = static_cast<long>(state);
    // No event mask: the event goes to the client that created the window, the program itself.
    if (XSendEvent(display_, targets_[t], False, NoEventMask, &event) == 0) refused_[t] = true;
  }
}

void HostLinkX11::flush() { XFlush(display_); }

int HostLinkX11::reached() {
  XSync(display_, False);
  const std::vector<ServerError>& errors = recordedErrors();
  int reached = 0;
  for (std::size_t t = 0; t < targets_.size(); ++t) {
    const bool failed = std::any_of(errors.begin(), errors.end(), [&](const ServerError& e) {
      return e.resource == targets_[t] && e.serial >= firstSerial_;
    });
    if (!refused_[t] && !failed) ++reached;
  }
  return reached;
}

}  // namespace tavilo::tools
