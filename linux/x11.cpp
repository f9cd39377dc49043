// The one place that asks Qt for its X11 connection and interns atoms on it.
#include "linux/x11.h"

#include <QGuiApplication>
#include <cstdlib>

namespace tavilo {

xcb_connection_t* x11Connection() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

std::uint32_t x11Atom(std::string_view name) {
  xcb_connection_t* c = x11Connection();
  if (c == nullptr || name.empty()) return XCB_ATOM_NONE;
  auto* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

void flushX11() {
  if (xcb_connection_t* c = x11Connection()) xcb_flush(c);
}

}  // namespace tavilo
