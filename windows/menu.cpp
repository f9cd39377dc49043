// The window's menu in its system menu (Alt+Space, the icon) and on a right-click, and its check marks.
#include "windows/menu.h"

#include <string>

#include "mainwindow/window_events.h"
#include "windows/window.h"

namespace tavilo {
namespace win32 {
namespace {

// System menu commands keep their low four bits clear, and stay below the system's own (0xF000).
constexpr UINT kFirstMenuCommand = 0x1000;

}  // namespace

UINT menuCommandOf(MenuItem id) { return kFirstMenuCommand + 16 * static_cast<UINT>(id); }

std::optional<MenuItem> menuItemOfCommand(UINT command) {
  for (const MenuEntry& item : kMenu) {
    if (menuCommandOf(item.id) == command) return item.id;
  }
  return std::nullopt;
}

void appendMenuItems(HMENU into, const std::array<bool, kMenuItemCount>& checks) {
  HMENU timeouts = nullptr;
  for (const MenuEntry& item : kMenu) {
    HMENU menu = into;
    if (isTimeoutItem(item.id)) {
      // The submenu stands where its first item does.
      if (timeouts == nullptr) {
        timeouts = CreatePopupMenu();
        const std::string title(kTimeoutMenuText);
        AppendMenuA(into, MF_POPUP, reinterpret_cast<UINT_PTR>(timeouts), title.c_str());
      }
      menu = timeouts;
    }
    if (item.separatorBefore) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    // The text's '&' marks its access key, as Win32 reads it.
    std::string text(item.text);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
    // The time-outs are one of many: a bullet marks the chosen one, CheckMenuItem moves it as for a check.
    info.fType = MFT_STRING | (isTimeoutItem(item.id) ? MFT_RADIOCHECK : 0);
    info.fState = isCheckItem(item.id) && checks[static_cast<std::size_t>(item.id)] ? MFS_CHECKED : MFS_UNCHECKED;
    info.wID = menuCommandOf(item.id);
    info.dwTypeData = text.data();
    InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
  }
}

void appendToSystemMenu(HMENU systemMenu, const std::array<bool, kMenuItemCount>& checks) {
  // Apart from the system's own items.
  AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
  appendMenuItems(systemMenu, checks);
}

}  // namespace win32

void WindowWin::installSystemMenu() {
  systemMenu_ = GetSystemMenu(hwnd_, FALSE);
  if (systemMenu_ != nullptr) win32::appendToSystemMenu(systemMenu_, menuChecks_);
}

bool WindowWin::menuCommand(UINT command) {
  const auto item = win32::menuItemOfCommand(command);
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
  win32::appendMenuItems(menu, menuChecks_);
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  (void)menuCommand(command);
}

void WindowWin::setMenuChecked(MenuItem item, bool checked) {
  menuChecks_[static_cast<std::size_t>(item)] = checked;
  if (systemMenu_ != nullptr)
    CheckMenuItem(systemMenu_, win32::menuCommandOf(item), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace tavilo
