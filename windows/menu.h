// The window's menu as Win32 menu items, built from the core's table: the same items, submenu and
// separators in the system menu and in a right-click's popup.
#pragma once

#include <windows.h>

#include <array>
#include <optional>

#include "mainwindow/menu.h"

namespace tavilo::win32 {

// The command number of an item, in WM_COMMAND and WM_SYSCOMMAND; and back.
UINT menuCommandOf(MenuItem id);
std::optional<MenuItem> menuItemOfCommand(UINT command);

// Appends the table's items to `into`, the time-out items in their submenu as radio items, checked as
// `checks` says.
void appendMenuItems(HMENU into, const std::array<bool, kMenuItemCount>& checks);
// The same below a separator after the system's own items of a window's system menu (GetSystemMenu).
void appendToSystemMenu(HMENU systemMenu, const std::array<bool, kMenuItemCount>& checks);

}  // namespace tavilo::win32
