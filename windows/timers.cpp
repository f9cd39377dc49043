// The window's timers: the core's, one for each name it starts and stops, and the one that reads the
// line while the core awaits the radio.
#include <algorithm>

#include "mainwindow/window_events.h"
#include "windows/window.h"

namespace tavilo {
namespace {

// The core's timers, by number: clear of the front end's own (win32::kRadioPollTimer and the like).
constexpr UINT_PTR kFirstCoreTimer = 16;

UINT_PTR timerOf(TimerId id) { return kFirstCoreTimer + static_cast<UINT_PTR>(id); }

}  // namespace

void WindowWin::startTimer(TimerId id, std::chrono::milliseconds delay) {
  // After the window was destroyed (the end), SetTimer would make a timer of the thread's, which no one reads.
  if (hwnd_ == nullptr) return;
  // SetTimer takes no less than USER_TIMER_MINIMUM: a delay of 0 runs out at the next chance.
  const auto ms = std::clamp<std::chrono::milliseconds::rep>(delay.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  SetTimer(hwnd_, timerOf(id), static_cast<UINT>(ms), nullptr);
}

void WindowWin::cancelTimer(TimerId id) { KillTimer(hwnd_, timerOf(id)); }

// The communications API tells of arrivals only to a thread that waits for them (WaitCommEvent) or to
// an overlapped read, and the window's thread waits for nothing but its messages. So the line is read
// from a timer, and only while an answer is awaited: idle, the program is never woken. A timer message
// comes only when no other message waits, so a host request never waits behind a read, and it comes
// inside every message loop, a message box's and a menu's too.
void WindowWin::awaitRadio(bool awaited) {
  if (awaited == radioAwaited_ || hwnd_ == nullptr) return;
  radioAwaited_ = awaited;
  if (awaited) {
    SetTimer(hwnd_, win32::kRadioPollTimer, win32::kRadioPollMs, nullptr);
  } else {
    KillTimer(hwnd_, win32::kRadioPollTimer);
  }
}

void WindowWin::timerElapsed(UINT_PTR id) {
  if (id == win32::kRadioPollTimer) {
    if (events_ != nullptr) events_->radioBytesArrived();
    return;
  }
  for (std::size_t core = 0; core < kTimerCount; ++core) {
    const auto timer = static_cast<TimerId>(core);
    if (id != timerOf(timer)) continue;
    KillTimer(hwnd_, id);  // once: the core starts it again when it wants another period
    if (events_ != nullptr) events_->timerElapsed(timer);
  }
}

}  // namespace tavilo
