// The host message link on X11: the atom "TAVILOFUNC", and the main window's client messages of that
// type handed to the core.
#pragma once

#include <QWidget>
#include <cstdint>

#include "linux/client_messages.h"
#include "ptt/message_hook.h"

namespace tavilo {

class MessageHookX11 final : public MessageHook {
 public:
  explicit MessageHookX11(QWidget& window) : window_(window) {}
  // Whom the main window's client messages go to; none go anywhere before.
  void attach(MessageReceiver& receiver) { receiver_ = &receiver; }

  std::optional<std::uint32_t> registerMessage(std::string_view name) override;
  bool hookWindow() override;

 private:
  bool read(const ClientMessage& message);

  QWidget& window_;
  MessageReceiver* receiver_ = nullptr;
  bool hooked_ = false;
};

}  // namespace tavilo
