// The host message link on Windows: the main window's previous window procedure, and the replacement
// procedure that hands every message to the core before passing it on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "ptt/message_hook.h"

namespace tavilo {

namespace WndProcs {

// The main window's procedure before the hook; null until the hook is installed. Kept for the life of
// the process.
extern WNDPROC OldProc;

// The hooked window carries whom NewWindowProc tells of its messages in its own extra bytes, at this
// offset: reading them is a look at the window's own memory, where a window property would cost a
// round trip to the Wine server for every message, the host's included. The window's class reserves
// kExtraBytes.
inline constexpr int kReceiverOffset = 0;
inline constexpr int kExtraBytes = sizeof(LONG_PTR);

// Reads the window's procedure, installs the new one and returns what it read; null on failure.
WNDPROC HookWindow(const HWND& window, const WNDPROC& newProc);
LRESULT CALLBACK NewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace WndProcs

// The core's view of the link: registration and the one-time hook of the main window.
class MessageHookWin final : public MessageHook {
 public:
  explicit MessageHookWin(HWND window) : window_(window) {}
  // The window tells no one once the hook is gone.
  ~MessageHookWin() override;
  // Whom the window's messages go to, from the hook on.
  void attach(MessageReceiver& receiver) { receiver_ = &receiver; }

  std::optional<std::uint32_t> registerMessage(std::string_view name) override;
  // Also false when the window has no room for its receiver.
  bool hookWindow() override;

 private:
  HWND window_;
  MessageReceiver* receiver_ = nullptr;
};

}  // namespace tavilo
