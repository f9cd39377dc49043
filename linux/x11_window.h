// What Qt does not tell about a top-level X11 window: the frame the window manager puts around it.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

namespace tavilo {

struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// The frame in X11 pixels, also before the window is mapped and while it is minimized: the window
// manager's _NET_FRAME_EXTENTS, asked for with _NET_REQUEST_FRAME_EXTENTS when it is not there yet,
// waiting some tens of milliseconds at most for the answer. Each call asks again: call it once.
// No window manager: no frame. Empty when there is no X11, or the window manager does not do frame
// extents (dwm, bspwm, xmonad list EWMH without them) or does not answer in time.
std::optional<FrameExtents> frameExtents(const QWidget& window);

// Adds or removes _NET_WM_STATE_ABOVE: in the property while the window is not mapped (Qt keeps what
// it finds there when it maps the window), as a request to the window manager once it is. Qt's own
// WindowStaysOnTopHint would make Qt re-create the X11 window at the next show, under a new id.
bool setAbove(const QWidget& window, bool above);

}  // namespace tavilo
