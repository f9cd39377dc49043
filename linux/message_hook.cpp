// The host's ClientMessage (format 32, type = the atom, data.l[0] function, data.l[1] state) reaches
// the core before Qt sees it, on the one GUI thread, also inside a modal box's event loop.
#include "linux/message_hook.h"

#include "linux/x11.h"

namespace tavilo {

std::optional<std::uint32_t> MessageHookX11::registerMessage(std::string_view name) {
  const std::uint32_t atom = x11Atom(name);
  if (atom == XCB_ATOM_NONE) return std::nullopt;
  return atom;
}

bool MessageHookX11::hookWindow() {
  if (hooked_) return false;
  ClientMessages* messages = ClientMessages::of(window_);
  if (messages == nullptr) return false;
  // The native window must exist now, long before it is shown, so that the host can already reach it.
  if (window_.winId() == 0) return false;
  messages->addReader([this](const ClientMessage& message) { return read(message); });
  hooked_ = true;
  return true;
}

bool MessageHookX11::read(const ClientMessage& message) {
  if (receiver_ == nullptr) return false;
  // The host sends signed 32-bit values; the wire carries them as unsigned. Everything but a host
  // request goes on to Qt; for the host's own message Qt has nothing to do but log "Unhandled client
  // message", so once dealt with it ends here.
  return receiver_->windowMessage(message.type, static_cast<std::int32_t>(message.data[0]),
                                  static_cast<std::int32_t>(message.data[1]));
}

}  // namespace tavilo
