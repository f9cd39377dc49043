// The lamp: a filled circle that the window paints in Shape1's box, and the transparent click target
// (Label3) over it, where a double click counts as one click.
#include "windows/window.h"

#include <algorithm>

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
  // The largest circle that fits the box, centred in it.
  const int left = pixels(lampBox_.left);
  const int top = pixels(lampBox_.top);
  const int width = pixels(lampBox_.width);
  const int height = pixels(lampBox_.height);
  const int d = std::min(width, height);
  const int x = left + (width - d) / 2;
  const int y = top + (height - d) / 2;
  return RECT{x, y, x + d, y + d};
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
  // The icons cost the window system far more than the lamp (under Wine, a property of the X11 window,
  // some milliseconds), and the host waits meanwhile: they follow the lamp at most every 50 ms.
  if (!iconPending_) {
    iconPending_ = true;
    SetTimer(hwnd_, win32::kLampIconTimer, win32::kLampIconDelayMs, nullptr);
  }
  const RECT r = lampRect();
  InvalidateRect(hwnd_, &r, TRUE);
}

}  // namespace tavilo
