// The program's message box: modal, OK only, centred on the main window rather than where the system
// would put it.
#include "windows/window.h"

#include <algorithm>
#include <string>

namespace tavilo {
namespace {

// The window a message box about to open is centred on; the hook that does it lives for one box.
HWND g_boxOwner = nullptr;
HHOOK g_boxHook = nullptr;

LRESULT CALLBACK centreBoxOnOwner(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && g_boxHook != nullptr) {
    HWND box = reinterpret_cast<HWND>(wParam);
    RECT owner;
    RECT self;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // A hidden owner (the box of start-up) has the place it will appear at already.
    if (GetWindowRect(g_boxOwner, &owner) && GetWindowRect(box, &self) &&
        GetMonitorInfoA(MonitorFromWindow(g_boxOwner, MONITOR_DEFAULTTONEAREST), &monitor)) {
      const int width = self.right - self.left;
      const int height = self.bottom - self.top;
      const RECT& work = monitor.rcWork;
      const int x = std::max(work.left, std::min((owner.left + owner.right - width) / 2, work.right - width));
      const int y = std::max(work.top, std::min((owner.top + owner.bottom - height) / 2, work.bottom - height));
      SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    UnhookWindowsHookEx(g_boxHook);
    g_boxHook = nullptr;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void WindowWin::messageBox(std::string_view text) {
  const std::string terminated(text);
  const std::string title(kMessageBoxTitle);
  // Over the main window, centred on it, not where the system would put a box.
  g_boxOwner = hwnd_;
  g_boxHook = SetWindowsHookExA(WH_CBT, centreBoxOnOwner, nullptr, GetCurrentThreadId());
  MessageBoxA(hwnd_, terminated.c_str(), title.c_str(), MB_OK);
  if (g_boxHook != nullptr) UnhookWindowsHookEx(g_boxHook);
  g_boxHook = nullptr;
}

}  // namespace tavilo
