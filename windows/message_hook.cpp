// The window-procedure hook: pointer-sized throughout, so no handle or parameter is cut to 32 bits.
#include "windows/message_hook.h"

#include <string>

namespace tavilo {
namespace WndProcs {

WNDPROC OldProc = nullptr;

WNDPROC HookWindow(const HWND& window, const WNDPROC& newProc) {
  const LONG_PTR previous = GetWindowLongPtrA(window, GWLP_WNDPROC);
  if (previous == 0) return nullptr;
  // SetWindowLongPtr returns 0 both for failure and for a previous value of 0; the error code tells.
  SetLastError(ERROR_SUCCESS);
  if (SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(newProc)) == 0 &&
      GetLastError() != ERROR_SUCCESS) {
    return nullptr;
  }
  return reinterpret_cast<WNDPROC>(previous);
}

LRESULT CALLBACK NewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The core decides which messages are requests; it gets both parameters at full width.
  if (auto* receiver = reinterpret_cast<MessageReceiver*>(GetWindowLongPtrA(window, kReceiverOffset))) {
    (void)receiver->windowMessage(message, static_cast<std::int64_t>(wParam), static_cast<std::int64_t>(lParam));
  }
  return CallWindowProcA(OldProc, window, message, wParam, lParam);
}

}  // namespace WndProcs

MessageHookWin::~MessageHookWin() {
  if (IsWindow(window_)) SetWindowLongPtrA(window_, WndProcs::kReceiverOffset, 0);
}

std::optional<std::uint32_t> MessageHookWin::registerMessage(std::string_view name) {
  const std::string terminated(name);
  const UINT id = RegisterWindowMessageA(terminated.c_str());
  if (id == 0) return std::nullopt;
  return id;
}

bool MessageHookWin::hookWindow() {
  // Installed once: a second hook would make the procedure its own predecessor.
  if (WndProcs::OldProc != nullptr) return false;
  SetLastError(ERROR_SUCCESS);
  if (SetWindowLongPtrA(window_, WndProcs::kReceiverOffset, reinterpret_cast<LONG_PTR>(receiver_)) == 0 &&
      GetLastError() != ERROR_SUCCESS) {
    return false;
  }
  WndProcs::OldProc = WndProcs::HookWindow(window_, &WndProcs::NewWindowProc);
  return WndProcs::OldProc != nullptr;
}

}  // namespace tavilo
