// The host's ClientMessage (format 32, type = the atom, data.l[0] function, data.l[1] state) reaches
// the core before Qt sees it, on the one GUI thread, also inside a modal box's event loop.
#include "linux/message_hook.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

namespace tavilo {

MessageHookX11::~MessageHookX11() {
  if (hooked_ != 0 && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<std::uint32_t> MessageHookX11::registerMessage(std::string_view name) {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || name.empty()) return std::nullopt;
  xcb_connection_t* c = x11->connection();
  // Every client that interns the same name gets the same atom: the X11 registered message.
  auto* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr);
  if (reply == nullptr) return std::nullopt;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  if (atom == XCB_ATOM_NONE) return std::nullopt;
  return atom;
}

bool MessageHookX11::hookWindow() {
  if (hooked_ != 0 || QCoreApplication::instance() == nullptr) return false;
  if (qGuiApp->nativeInterface<QNativeInterface::QX11Application>() == nullptr) return false;
  // The native window must exist now, long before it is shown, so that the host can already reach it.
  hooked_ = window_.winId();
  if (hooked_ == 0) return false;
  QCoreApplication::instance()->installNativeEventFilter(this);
  return true;
}

bool MessageHookX11::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (receiver_ == nullptr || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // Only client messages carry a message number and two parameters; every other event is Qt's alone.
  if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
  if (client->window != hooked_ || client->format != 32) return false;
  if (endFlag_ != nullptr && *endFlag_ != 0 && end_) end_();
  // The host sends signed 32-bit values; the wire carries them as unsigned. Everything but a host
  // request goes on to Qt; for the host's own message Qt has nothing to do but log "Unhandled client
  // message", so once dealt with it ends here.
  return receiver_->windowMessage(client->type, static_cast<std::int32_t>(client->data.data32[0]),
                                  static_cast<std::int32_t>(client->data.data32[1]));
}

}  // namespace tavilo
