// The platform half of the host message link: a system-wide named message and a hook in front of the
// main window's own event handling. The hook hands every message to its receiver, the core, then
// passes it on unchanged and returns what the window's own handling returns.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavilo {

// Whom a hook tells of every message the hooked window receives.
class MessageReceiver {
 public:
  MessageReceiver() = default;
  MessageReceiver(const MessageReceiver&) = delete;
  MessageReceiver& operator=(const MessageReceiver&) = delete;
  virtual ~MessageReceiver() = default;

  // True when the message was a host request, and the receiver has dealt with it (served it, or not
  // once the program has ended); false for every other message, which is the window's own business.
  virtual bool windowMessage(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) = 0;
};

class MessageHook {
 public:
  MessageHook() = default;
  MessageHook(const MessageHook&) = delete;
  MessageHook& operator=(const MessageHook&) = delete;
  virtual ~MessageHook() = default;

  // The number every program gets for this name (a registered window message, an X11 atom).
  // Empty on failure.
  virtual std::optional<std::uint32_t> registerMessage(std::string_view name) = 0;
  // Installs the hook once. False when the window could not be hooked.
  [[nodiscard]] virtual bool hookWindow() = 0;
};

}  // namespace tavilo
