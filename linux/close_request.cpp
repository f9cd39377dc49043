#include "linux/close_request.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <utility>
#include <xcb/xcb.h>

#include "linux/x11_window.h"

namespace tavilo {
namespace {

class CloseUnderBoxFilter final : public QObject, public QAbstractNativeEventFilter {
 public:
  CloseUnderBoxFilter(QWidget& window, std::function<void()> end)
      : QObject(&window),
        window_(window),
        protocols_(x11Atom("WM_PROTOCOLS")),
        deleteWindow_(x11Atom("WM_DELETE_WINDOW")),
        end_(std::move(end)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~CloseUnderBoxFilter() override {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
  }
  CloseUnderBoxFilter(const CloseUnderBoxFilter&) = delete;
  CloseUnderBoxFilter& operator=(const CloseUnderBoxFilter&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client->format != 32 || client->type != protocols_ || client->data.data32[0] != deleteWindow_) return false;
    if (client->window != static_cast<xcb_window_t>(window_.winId())) return false;
    if (QApplication::activeModalWidget() == nullptr) return false;  // Qt closes the window itself
    // Queued: this runs inside Qt's handling of an X event, and the end closes windows.
    QMetaObject::invokeMethod(this, end_, Qt::QueuedConnection);
    return true;
  }

 private:
  QWidget& window_;
  const xcb_atom_t protocols_;
  const xcb_atom_t deleteWindow_;
  std::function<void()> end_;
};

}  // namespace

void endOnCloseRequestUnderBox(QWidget& window, std::function<void()> end) {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr) return;
  new CloseUnderBoxFilter(window, std::move(end));  // owned by the window
}

}  // namespace tavilo
