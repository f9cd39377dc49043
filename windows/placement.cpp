// Where the window is and how wide: the widths of its normal state, also while it is minimized or not
// yet shown, its first showing, and "always on top".
#include "windows/window.h"

#include "windows/topmost.h"
#include "mainwindow/window_events.h"

namespace tavilo {

void WindowWin::show() {
  const bool minimized = events_ != nullptr && events_->takeStartMinimized();
  ShowWindow(hwnd_, minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
}

int WindowWin::frameWidthPixels() const {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_EXSTYLE)));
  return r.right - r.left;
}

std::optional<Twips> WindowWin::outerWidth() const {
  if (hwnd_ == nullptr) return std::nullopt;
  if (IsIconic(hwnd_)) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(hwnd_, &placement)) return std::nullopt;
    return twips(placement.rcNormalPosition.right - placement.rcNormalPosition.left);
  }
  RECT r;
  if (!GetWindowRect(hwnd_, &r)) return std::nullopt;
  return twips(r.right - r.left);
}

std::optional<Twips> WindowWin::clientWidth() const {
  if (hwnd_ == nullptr) return std::nullopt;
  if (IsIconic(hwnd_)) {
    // A minimized window has no client area; its normal one is the normal frame less the borders.
    const auto outer = outerWidth();
    if (!outer) return std::nullopt;
    return *outer - twips(frameWidthPixels());
  }
  RECT r;
  if (!GetClientRect(hwnd_, &r)) return std::nullopt;
  return twips(r.right - r.left);
}

bool WindowWin::setOuterWidth(Twips width) {
  if (hwnd_ == nullptr) return false;
  const int px = pixels(width);
  if (px <= 0) return false;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (IsIconic(hwnd_)) {
    if (!GetWindowPlacement(hwnd_, &placement)) return false;
    placement.rcNormalPosition.right = placement.rcNormalPosition.left + static_cast<int>(px);
    placement.showCmd = SW_SHOWMINNOACTIVE;
    if (!SetWindowPlacement(hwnd_, &placement) || !GetWindowPlacement(hwnd_, &placement)) return false;
    return placement.rcNormalPosition.right - placement.rcNormalPosition.left == px;
  }
  RECT r;
  if (!GetWindowRect(hwnd_, &r)) return false;
  if (!SetWindowPos(hwnd_, nullptr, 0, 0, static_cast<int>(px), r.bottom - r.top,
                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER)) {
    return false;
  }
  return GetWindowRect(hwnd_, &r) && r.right - r.left == px;
}

bool WindowWin::setTopmost(bool topmost) {
  if (hwnd_ == nullptr) return false;
  return win32::stackOnTop(hwnd_, topmost);
}

}  // namespace tavilo
