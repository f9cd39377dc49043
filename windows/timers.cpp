// The window's two timers: the transmit time-out's, which the core starts and stops, and the one after
// which the window's icons show the lamp's colour.
#include <algorithm>

#include "mainwindow/window_events.h"
#include "windows/window.h"

namespace tavilo {
namespace {

constexpr UINT_PTR kTimeoutTimer = 1;

}  // namespace

void WindowWin::startTimeout(std::chrono::milliseconds delay) {
  const auto ms = std::clamp<std::chrono::milliseconds::rep>(delay.count(), 1, USER_TIMER_MAXIMUM);
  SetTimer(hwnd_, kTimeoutTimer, static_cast<UINT>(ms), nullptr);
}

void WindowWin::cancelTimeout() { KillTimer(hwnd_, kTimeoutTimer); }

void WindowWin::timerElapsed(UINT_PTR id) {
  if (id == win32::kLampIconTimer) {
    KillTimer(hwnd_, win32::kLampIconTimer);
    iconPending_ = false;
    showLampIcon(lamp_);
    return;
  }
  if (id != kTimeoutTimer) return;
  KillTimer(hwnd_, kTimeoutTimer);  // once: the core starts it again when it wants another period
  if (events_ != nullptr) events_->timeoutElapsed();
}

}  // namespace tavilo
