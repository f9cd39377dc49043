// The X11 client messages to the main window, read in one place: each goes to the readers in turn (the
// end a signal asked for, the host's request, the window manager's close request) until one takes it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace tavilo {

// A format-32 client message to the main window, as the wire carries it.
struct ClientMessage {
  std::uint32_t type = 0;  // the message's atom
  std::array<std::uint32_t, 5> data{};
};

// In front of Qt's own event handling, on the one GUI thread, also inside a modal box's event loop.
class ClientMessages final : public QObject, public QAbstractNativeEventFilter {
 public:
  // True when the reader has dealt with the message: the readers after it and Qt do not see it.
  using Reader = std::function<bool(const ClientMessage&)>;

  // The window's one filter, made at the first call and owned by the window; null without X11.
  static ClientMessages* of(QWidget& window);
  // After the readers added before it.
  void addReader(Reader reader) { readers_.push_back(std::move(reader)); }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  ClientMessages(const ClientMessages&) = delete;
  ClientMessages& operator=(const ClientMessages&) = delete;
  ~ClientMessages() override;

 private:
  explicit ClientMessages(QWidget& window);

  QWidget& window_;
  std::vector<Reader> readers_;
};

}  // namespace tavilo
