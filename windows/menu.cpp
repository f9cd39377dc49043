// The window's menu in its system menu (Alt+Space, the icon) and on a right-click; the transmit
// time-out's timer; the window's icon, which follows the lamp.
#include "windows/window.h"

#include <algorithm>
#include <cstdio>
#include <algorithm>
#include <string>

#include "mainwindow/window_events.h"
#include "ptt/lamp.h"

namespace tavilo {
namespace {

// System menu commands keep their low four bits clear, and stay below the system's own (0xF000).
constexpr UINT kFirstMenuCommand = 0x1000;
// The core's timers, by number: clear of the front end's own (win32::kLampIconTimer and the like).
constexpr UINT_PTR kFirstCoreTimer = 16;

UINT_PTR timerOf(TimerId id) { return kFirstCoreTimer + static_cast<UINT_PTR>(id); }

UINT commandOf(MenuItem id) { return kFirstMenuCommand + 16 * static_cast<UINT>(id); }

std::optional<MenuItem> itemOfCommand(UINT command) {
  for (const MenuEntry& item : kMenu) {
    if (commandOf(item.id) == command) return item.id;
  }
  return std::nullopt;
}

}  // namespace

void WindowWin::appendMenu(HMENU into) const {
  HMENU timeouts = CreatePopupMenu();
  for (const MenuEntry& item : kMenu) {
    const std::string text(item.text);
    const UINT checked = menuChecks_[static_cast<std::size_t>(item.id)] ? MF_CHECKED : MF_UNCHECKED;
    if (isTimeoutItem(item.id)) {
      AppendMenuA(timeouts, MF_STRING | checked, commandOf(item.id), text.c_str());
      if (item.id == MenuItem::timeout10) {
        const std::string title(kTimeoutMenuText);
        AppendMenuA(into, MF_POPUP, reinterpret_cast<UINT_PTR>(timeouts), title.c_str());
        AppendMenuA(into, MF_SEPARATOR, 0, nullptr);
      }
      continue;
    }
    if (item.id == MenuItem::confirmRadio || item.id == MenuItem::shareRadio || item.id == MenuItem::about) {
      AppendMenuA(into, MF_SEPARATOR, 0, nullptr);
    }
    AppendMenuA(into, MF_STRING | (item.id == MenuItem::about ? 0 : checked), commandOf(item.id), text.c_str());
  }
}

void WindowWin::installSystemMenu() {
  systemMenu_ = GetSystemMenu(hwnd_, FALSE);
  if (systemMenu_ == nullptr) return;
  AppendMenuA(systemMenu_, MF_SEPARATOR, 0, nullptr);
  appendMenu(systemMenu_);
}

bool WindowWin::menuCommand(UINT command) {
  const auto item = itemOfCommand(command);
  if (!item) return false;
  if (events_ != nullptr) events_->menuChosen(*item);
  return true;
}

void WindowWin::showContextMenu(POINT at) {
  if (at.x == -1 && at.y == -1) {  // from the keyboard (Shift+F10, the menu key): at the lamp
    at = {pixels(lampBox_.left), pixels(lampBox_.top + lampBox_.height)};
    ClientToScreen(hwnd_, &at);
  }
  HMENU menu = CreatePopupMenu();
  appendMenu(menu);
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  (void)menuCommand(command);
}

void WindowWin::setMenuChecked(MenuItem item, bool checked) {
  menuChecks_[static_cast<std::size_t>(item)] = checked;
  if (systemMenu_ != nullptr)
    CheckMenuItem(systemMenu_, commandOf(item), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void WindowWin::startTimer(TimerId id, std::chrono::milliseconds delay) {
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
  if (awaited == radioAwaited_) return;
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
  if (id == win32::kLampIconTimer) {
    KillTimer(hwnd_, win32::kLampIconTimer);
    iconPending_ = false;
    showLampIcon(lamp_);
    return;
  }
  for (std::size_t core = 0; core < kTimerCount; ++core) {
    const auto timer = static_cast<TimerId>(core);
    if (id != timerOf(timer)) continue;
    KillTimer(hwnd_, id);  // once: the core starts it again when it wants another period
    if (events_ != nullptr) events_->timerElapsed(timer);
  }
}

std::string WindowWin::timeOfDay() const {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
  return text;
}

void WindowWin::reportProblem(std::string_view line) {
  // A GUI program has no console: a debugger or DebugView shows the line.
  OutputDebugStringA(("tavilo-ptt: " + std::string(line) + "\n").c_str());
}

void WindowWin::showLampIcon(Colour colour) {
  const bool transmit = colour == kLampRed;
  HICON big = transmit ? bigTransmitIcon_ : bigIcon_;
  HICON small = transmit ? smallTransmitIcon_ : smallIcon_;
  if (unconfirmed_) {
    const auto& marked = transmit ? transmitUnconfirmedIcons_ : unconfirmedIcons_;
    big = marked[0];
    small = marked[1];
  }
  SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

}  // namespace tavilo
