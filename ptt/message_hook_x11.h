// The host message link on X11: the atom "TAVILOFUNC" and a native event filter in front of Qt's own
// event handling that hands the main window's client messages to the core.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

#include "mainwindow/form.h"
#include "ptt/message_hook.h"

namespace tavilo {

class MessageHookX11 final : public MessageHook, public QAbstractNativeEventFilter {
 public:
  explicit MessageHookX11(QWidget& window) : window_(window) {}
  ~MessageHookX11() override;
  void attach(Form& form) { form_ = &form; }

  std::optional<std::uint32_t> registerMessage(std::string_view name) override;
  bool hookWindow() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QWidget& window_;
  Form* form_ = nullptr;
  std::uintptr_t hooked_ = 0;  // the X11 id of the hooked window; 0 before the hook
};

}  // namespace tavilo
