// The host message link on Windows: the registered message number, the main window's previous window
// procedure, and the replacement procedure that hands every message to the core before passing it on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "ptt/message_hook.h"

namespace tavilo {

class Form;

namespace WndProcs {

// Set once at start-up, kept for the life of the process. 0 while the name is not registered.
extern UINT MsgId;
// The main window's procedure before the hook; null until the hook is installed.
extern WNDPROC OldProc;

// Who is told of every message the hooked window receives.
void SetForm(Form* form);
// Reads the window's procedure, installs the new one and returns what it read; null on failure.
WNDPROC HookWindow(const HWND& window, const WNDPROC& newProc);
LRESULT CALLBACK NewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace WndProcs

// The core's view of the link: registration and the one-time hook of the main window.
class WndProcsHook final : public MessageHook {
 public:
  explicit WndProcsHook(HWND window) : window_(window) {}
  std::optional<std::uint32_t> registerMessage(std::string_view name) override;
  bool hookWindow() override;

 private:
  HWND window_;
};

}  // namespace tavilo
