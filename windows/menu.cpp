// The window's menu in its system menu (Alt+Space, the icon) and on a right-click; the transmit
// time-out's timer; the window's icon, which follows the lamp.
#include "windows/window.h"

#include <cstdio>
#include <algorithm>
#include <string>

#include "mainwindow/window_events.h"
#include "ptt/lamp.h"

namespace tavilo {
namespace {

// System menu commands keep their low four bits clear, and stay below the system's own (0xF000).
constexpr UINT kFirstMenuCommand = 0x1000;
constexpr UINT_PTR kTimeoutTimer = 1;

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
    if (item.id == MenuItem::about) AppendMenuA(into, MF_SEPARATOR, 0, nullptr);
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
  SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(transmit ? bigTransmitIcon_ : bigIcon_));
  SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(transmit ? smallTransmitIcon_ : smallIcon_));
}

}  // namespace tavilo
