// The window's menu as Win32 builds it from the core's table: items, the time-out submenu, check marks
// and separators where the table puts them (the same list as the Linux window's test), and each item's
// command number leading back to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/menu.h"

namespace tavilo {
namespace {

// "-" for a separator, "*" after a checked item, a submenu's items indented under it.
std::vector<std::string> describe(HMENU menu, const std::string& indent = "") {
  std::vector<std::string> seen;
  for (int at = 0; at < GetMenuItemCount(menu); ++at) {
    char text[64] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
    info.dwTypeData = text;
    info.cch = sizeof text;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(at), TRUE, &info)) {
      seen.push_back(indent + "?");
      continue;
    }
    if ((info.fType & MFT_SEPARATOR) != 0) {
      seen.push_back(indent + "-");
      continue;
    }
    seen.push_back(indent + text + ((info.fState & MFS_CHECKED) != 0 ? "*" : ""));
    if (info.hSubMenu != nullptr) {
      for (const std::string& line : describe(info.hSubMenu, indent + "  ")) seen.push_back(line);
    }
  }
  return seen;
}

TEST(WindowMenu, ItemsSubmenuChecksAndSeparatorsStandWhereTheTableSays) {
  std::array<bool, kMenuItemCount> checks{};
  checks[static_cast<std::size_t>(MenuItem::timeout5)] = true;
  checks[static_cast<std::size_t>(MenuItem::rtsHigh)] = true;
  HMENU menu = CreatePopupMenu();
  ASSERT_NE(menu, nullptr);
  win32::appendMenuItems(menu, checks);
  EXPECT_EQ(describe(menu), (std::vector<std::string>{"Transmit time-out", "  Off", "  1 minute", "  2 minutes",
                                                      "  3 minutes", "  5 minutes*", "  10 minutes", "-", "DTR high",
                                                      "RTS high*", "-", "Test the radio", "Confirm with the radio", "-",
                                                      "Share the radio on port 4532", "-", "About"}));
  DestroyMenu(menu);
}

TEST(WindowMenu, EachItemsCommandLeadsBackToItAndNoOtherNumberDoes) {
  for (const MenuEntry& item : kMenu) {
    const UINT command = win32::menuCommandOf(item.id);
    EXPECT_EQ(win32::menuItemOfCommand(command), item.id) << item.text;
    // The system menu keeps the low four bits of its commands for itself, and its own from 0xF000.
    EXPECT_EQ(command & 0xF, 0u) << item.text;
    EXPECT_LT(command, 0xF000u) << item.text;
    EXPECT_FALSE(win32::menuItemOfCommand(command + 1).has_value()) << item.text;
  }
  EXPECT_FALSE(win32::menuItemOfCommand(0).has_value());
}

}  // namespace
}  // namespace tavilo
