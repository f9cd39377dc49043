// The window manager's WM_DELETE_WINDOW, read among the main window's client messages.
#include "linux/close_request.h"

#include <QApplication>
#include <QMetaObject>
#include <utility>

#include "linux/client_messages.h"
#include "linux/x11.h"

namespace tavilo {

void endOnCloseRequestUnderBox(QWidget& window, std::function<void()> end) {
  ClientMessages* messages = ClientMessages::of(window);
  if (messages == nullptr) return;
  const std::uint32_t protocols = x11Atom("WM_PROTOCOLS");
  const std::uint32_t deleteWindow = x11Atom("WM_DELETE_WINDOW");
  messages->addReader([messages, protocols, deleteWindow, end = std::move(end)](const ClientMessage& message) {
    if (message.type != protocols || message.data[0] != deleteWindow) return false;
    if (QApplication::activeModalWidget() == nullptr) return false;  // Qt closes the window itself
    // Queued: this runs inside Qt's handling of an X event, and the end closes windows.
    QMetaObject::invokeMethod(messages, end, Qt::QueuedConnection);
    return true;
  });
}

}  // namespace tavilo
