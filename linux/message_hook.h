// The host message link on X11: the atom "TAVILOFUNC" and a native event filter in front of Qt's own
// event handling that hands the main window's client messages to the core.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>
#include <csignal>
#include <functional>

#include "ptt/message_hook.h"

namespace tavilo {

class MessageHookX11 final : public MessageHook, public QAbstractNativeEventFilter {
 public:
  explicit MessageHookX11(QWidget& window) : window_(window) {}
  ~MessageHookX11() override;
  // Whom the main window's client messages go to; none go anywhere before.
  void attach(MessageReceiver& receiver) { receiver_ = &receiver; }
  // Before each client message: once `flag` is set (by a signal handler), `end` runs first, and a host
  // request meets an ended program. `end` is called before every such message from then on, so it does
  // nothing once the program has ended.
  void endWhen(const volatile std::sig_atomic_t& flag, std::function<void()> end) {
    endFlag_ = &flag;
    end_ = std::move(end);
  }

  std::optional<std::uint32_t> registerMessage(std::string_view name) override;
  bool hookWindow() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QWidget& window_;
  MessageReceiver* receiver_ = nullptr;
  const volatile std::sig_atomic_t* endFlag_ = nullptr;
  std::function<void()> end_;
  std::uintptr_t hooked_ = 0;  // the X11 id of the hooked window; 0 before the hook
};

}  // namespace tavilo
