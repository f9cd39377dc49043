// One native event filter parses the client-message header for every reader of the main window's
// messages; every other event, and every message no reader takes, is Qt's.
#include "linux/client_messages.h"

#include <QCoreApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include "linux/x11.h"

namespace tavilo {

ClientMessages* ClientMessages::of(QWidget& window) {
  if (x11Connection() == nullptr) return nullptr;
  for (QObject* child : window.children()) {
    if (auto* filter = dynamic_cast<ClientMessages*>(child)) return filter;
  }
  return new ClientMessages(window);
}

ClientMessages::ClientMessages(QWidget& window) : QObject(&window), window_(window) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

ClientMessages::~ClientMessages() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool ClientMessages::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (readers_.empty() || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // Only client messages carry a message number and parameters.
  if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
  // Without a native window yet, no message can be the window's (the id is not made here).
  const auto window = static_cast<xcb_window_t>(window_.internalWinId());
  if (window == XCB_WINDOW_NONE || client->window != window || client->format != 32) return false;
  ClientMessage read;
  read.type = client->type;
  for (std::size_t i = 0; i < read.data.size(); ++i) read.data[i] = client->data.data32[i];
  for (const Reader& reader : readers_) {
    if (reader(read)) return true;
  }
  return false;
}

}  // namespace tavilo
