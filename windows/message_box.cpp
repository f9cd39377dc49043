// The program's message boxes, OK only or a question with Yes and No: modal, owned by the main window
// and centred on it rather than where the system would put them.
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

// Over the main window, centred on it, not where the system would put a box; no icon. The box's own
// message loop serves the host meanwhile. Returns the button that closed it.
int showCentredBox(HWND owner, std::string_view text, UINT buttons) {
  const std::string terminated(text);
  const std::string title(kMessageBoxTitle);
  g_boxOwner = owner;
  g_boxHook = SetWindowsHookExA(WH_CBT, centreBoxOnOwner, nullptr, GetCurrentThreadId());
  const int chosen = MessageBoxA(owner, terminated.c_str(), title.c_str(), buttons);
  if (g_boxHook != nullptr) UnhookWindowsHookEx(g_boxHook);
  g_boxHook = nullptr;
  return chosen;
}

}  // namespace

void WindowWin::messageBox(std::string_view text) { (void)showCentredBox(hwnd_, text, MB_OK); }

bool WindowWin::askYesNo(std::string_view question) {
  // No is the default button: Enter, or a box that fails to show, answers No.
  return showCentredBox(hwnd_, question, MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

}  // namespace tavilo
