// The lamp: a filled circle that the window paints in Shape1's box, the transparent click target
// (Label3) over it, where a double click counts as one click, and the window's icons the core chooses.
#include "windows/window.h"

#include "mainwindow/window_events.h"

namespace tavilo {

LRESULT CALLBACK WindowWin::clickTargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowWin* self = of(GetParent(hwnd));
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
    case WM_LBUTTONDOWN:
      if (self != nullptr) self->lampPressed_ = true;
      SetCapture(hwnd);
      return 0;
    case WM_LBUTTONDBLCLK:
      // The second press of a double click: the first one already made the click.
      if (self != nullptr) self->lampPressed_ = false;
      return 0;
    case WM_CAPTURECHANGED:
      // The press is lost (a window popped up, Alt+Tab, the system cancelled the mode): a release
      // that reaches the lamp later is no click.
      if (self != nullptr) self->lampPressed_ = false;
      return 0;
    case WM_LBUTTONUP: {
      // A click is a press and a release on the lamp, with the capture held between them.
      const bool pressed = self != nullptr && self->lampPressed_ && GetCapture() == hwnd;
      if (self != nullptr) self->lampPressed_ = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      RECT r;
      GetClientRect(hwnd, &r);
      const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (pressed && PtInRect(&r, p) && self->events_ != nullptr) self->events_->lampClicked();
      return 0;
    }
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

RECT WindowWin::lampRect() const {
  const Box circle = circleIn(
      {pixels(lampBox_.left), pixels(lampBox_.top), pixels(lampBox_.width), pixels(lampBox_.height)});
  return RECT{circle.left, circle.top, circle.left + circle.width, circle.top + circle.height};
}

void WindowWin::paintLamp(HDC dc) const {
  const RECT r = lampRect();
  HBRUSH fill = CreateSolidBrush(lamp_);
  HGDIOBJ oldBrush = SelectObject(dc, fill);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(fill);
}

void WindowWin::setLampColour(Colour colour) {
  lamp_ = colour;
  if (hwnd_ == nullptr) return;  // the end after the window was destroyed: nothing left to draw
  const RECT r = lampRect();
  InvalidateRect(hwnd_, &r, TRUE);
}

void WindowWin::setWindowIcon(WindowIcon icon) {
  if (hwnd_ == nullptr) return;  // the end after the window was destroyed
  const auto& [big, small] = icons_[static_cast<std::size_t>(icon)];
  SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

}  // namespace tavilo
