// The EWMH frame-extents exchange over Qt's own xcb connection.
#include "linux/x11_window.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

#include "linux/x11.h"

namespace tavilo {
namespace {

// The wait for the window manager's answer holds up the GUI thread, and with it the host's requests:
// openbox answers within a millisecond, and a manager that lists the request but never answers must
// cost no more than this.
constexpr auto kFrameAnswerWait = std::chrono::milliseconds(50);

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The 32-bit values of a property, or empty when it is absent.
std::vector<uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  const Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr));
  if (!r || r->format != 32) return {};
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
  return {v, v + xcb_get_property_value_length(r.get()) / 4};
}

xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t w) {
  const Reply<xcb_get_geometry_reply_t> r(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
  return r ? r->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

// A window manager that follows EWMH names a check window on the root and lists what it supports.
bool managerSupports(xcb_connection_t* c, xcb_window_t root, xcb_atom_t feature) {
  const auto check = cardinals(c, root, x11Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
  if (check.empty()) return false;
  for (uint32_t a : cardinals(c, root, x11Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM))
    if (a == feature) return true;
  return false;
}

}  // namespace

std::optional<FrameExtents> frameExtents(const QWidget& window) {
  xcb_connection_t* c = x11Connection();
  if (c == nullptr) return std::nullopt;
  const auto w = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t extents = x11Atom("_NET_FRAME_EXTENTS");
  const auto read = [&]() -> std::optional<FrameExtents> {
    const auto v = cardinals(c, w, extents, XCB_ATOM_CARDINAL);
    if (v.size() < 4) return std::nullopt;
    return FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                        static_cast<int>(v[3])};
  };
  if (auto known = read()) return known;

  const xcb_window_t root = rootOf(c, w);
  const xcb_atom_t request = x11Atom("_NET_REQUEST_FRAME_EXTENTS");
  if (root == XCB_WINDOW_NONE) return std::nullopt;
  // Without a window manager nobody draws a frame.
  if (cardinals(c, root, x11Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty()) return FrameExtents{};
  if (!managerSupports(c, root, request)) return std::nullopt;

  xcb_client_message_event_t ask{};
  ask.response_type = XCB_CLIENT_MESSAGE;
  ask.format = 32;
  ask.window = w;
  ask.type = request;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&ask));
  xcb_flush(c);
  // The answer is a property change; Qt reads the events on its own, so look at the property itself.
  const auto deadline = std::chrono::steady_clock::now() + kFrameAnswerWait;
  for (;;) {
    if (auto answered = read()) return answered;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool setAbove(const QWidget& window, bool above) {
  xcb_connection_t* c = x11Connection();
  if (c == nullptr) return false;
  const auto w = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t state = x11Atom("_NET_WM_STATE");
  const xcb_atom_t aboveAtom = x11Atom("_NET_WM_STATE_ABOVE");
  if (state == XCB_ATOM_NONE || aboveAtom == XCB_ATOM_NONE) return false;
  xcb_void_cookie_t cookie;
  if (window.isVisible()) {
    const xcb_window_t root = rootOf(c, w);
    if (root == XCB_WINDOW_NONE) return false;
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = w;
    ask.type = state;
    ask.data.data32[0] = above ? 1 : 0;  // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
    ask.data.data32[1] = aboveAtom;
    ask.data.data32[3] = 1;  // source: a normal application
    cookie = xcb_send_event_checked(c, 0, root,
                                    XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                    reinterpret_cast<const char*>(&ask));
  } else {
    std::vector<uint32_t> atoms = cardinals(c, w, state, XCB_ATOM_ATOM);
    std::erase(atoms, aboveAtom);
    if (above) atoms.push_back(aboveAtom);
    cookie = xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32,
                                         static_cast<uint32_t>(atoms.size()), atoms.data());
  }
  const Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
  return !error;
}

}  // namespace tavilo
