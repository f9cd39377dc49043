// The platform half of the host message link: a system-wide named message and a hook in front of the
// main window's own event handling. The hook hands every message to Form::windowMessage, then passes
// it on unchanged and returns what the window's own handling returns.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavilo {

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
