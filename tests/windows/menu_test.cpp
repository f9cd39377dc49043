// The window's menu as Win32 builds it from the core's table: items, the time-out submenu of radio items,
// check marks and separators where the table puts them (the same list as the Linux window's test), the
// same in a real window's system menu after the system's own items with no access key twice, and each
// item's command number leading back to it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/layout.h"
#include "tests/windows/test_window_class.h"
#include "windows/menu.h"
#include "windows/window.h"

namespace tavilo {
namespace {

struct ItemInfo {
  bool read = false;
  bool separator = false;
  bool radio = false;
  bool checked = false;
  std::string text;
  HMENU submenu = nullptr;
};

ItemInfo itemAt(HMENU menu, int at) {
  char text[64] = {};
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
  info.dwTypeData = text;
  info.cch = sizeof text;
  if (!GetMenuItemInfoA(menu, static_cast<UINT>(at), TRUE, &info)) return {};
  return {true, (info.fType & MFT_SEPARATOR) != 0, (info.fType & MFT_RADIOCHECK) != 0,
          (info.fState & MFS_CHECKED) != 0, text, info.hSubMenu};
}

// "-" for a separator; a radio item ends in " ( )", or " (*)" when chosen; "*" after a checked item; a
// submenu's items indented under it.
std::vector<std::string> describe(HMENU menu, const std::string& indent = "") {
  std::vector<std::string> seen;
  for (int at = 0; at < GetMenuItemCount(menu); ++at) {
    const ItemInfo item = itemAt(menu, at);
    if (!item.read) {
      seen.push_back(indent + "?");
      continue;
    }
    if (item.separator) {
      seen.push_back(indent + "-");
      continue;
    }
    const char* mark = item.radio ? (item.checked ? " (*)" : " ( )") : (item.checked ? "*" : "");
    seen.push_back(indent + item.text + mark);
    if (item.submenu != nullptr) {
      for (const std::string& line : describe(item.submenu, indent + "  ")) seen.push_back(line);
    }
  }
  return seen;
}

std::array<bool, kMenuItemCount> someChecks() {
  std::array<bool, kMenuItemCount> checks{};
  checks[static_cast<std::size_t>(MenuItem::timeout5)] = true;
  checks[static_cast<std::size_t>(MenuItem::rtsHigh)] = true;
  return checks;
}

const std::vector<std::string> kOurItems = {
    "Transmit &time-out", "  &Off ( )", "  &1 minute ( )", "  &2 minutes ( )", "  &3 minutes ( )",
    "  &5 minutes (*)", "  1&0 minutes ( )", "-", "&DTR high", "RTS &high*", "-", "T&est the radio",
    "Con&firm with the radio", "-", "Share the radio on &port 4532", "-", "A&bout"};

TEST(WindowMenu, ItemsSubmenuChecksAndSeparatorsStandWhereTheTableSays) {
  HMENU menu = CreatePopupMenu();
  ASSERT_NE(menu, nullptr);
  win32::appendMenuItems(menu, someChecks());
  EXPECT_EQ(describe(menu), kOurItems);
  DestroyMenu(menu);
}

// A window of the test's own, with the program's frame: its system menu is the system's, as the
// program's window gets it.
class SystemMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = CreateWindowExA(win32::kMainExStyle, windowClass.name(), "menu test", win32::kMainStyle, 0, 0, 200,
                             100, nullptr, nullptr, TestWindowClass::instance(), nullptr);
    ASSERT_NE(window, nullptr);
    systemMenu = GetSystemMenu(window, FALSE);
    ASSERT_NE(systemMenu, nullptr);
    ownItems = GetMenuItemCount(systemMenu);
    win32::appendToSystemMenu(systemMenu, someChecks());
  }
  void TearDown() override {
    if (window != nullptr) DestroyWindow(window);
  }

  TestWindowClass windowClass{"TaviloMenuTest", DefWindowProcA};
  HWND window = nullptr;
  HMENU systemMenu = nullptr;
  int ownItems = 0;  // the system's own, before ours
};

TEST_F(SystemMenuTest, OurItemsFollowTheSystemsOwnBelowASeparator) {
  ASSERT_GT(ownItems, 0) << "the system menu has items of its own";
  std::vector<std::string> seen = describe(systemMenu);
  ASSERT_GT(seen.size(), static_cast<std::size_t>(ownItems));
  seen.erase(seen.begin(), seen.begin() + ownItems);
  std::vector<std::string> expected = {"-"};
  expected.insert(expected.end(), kOurItems.begin(), kOurItems.end());
  EXPECT_EQ(seen, expected);
}

TEST_F(SystemMenuTest, NoAccessKeyRepeatsAmongTheSystemsItemsAndOurs) {
  // Each menu on its own: the system menu with ours after the system's, and the time-out submenu.
  std::vector<HMENU> menus = {systemMenu};
  std::size_t systemKeys = 0;
  for (std::size_t m = 0; m < menus.size(); ++m) {
    std::map<char, std::string> keys;
    for (int at = 0; at < GetMenuItemCount(menus[m]); ++at) {
      const ItemInfo item = itemAt(menus[m], at);
      ASSERT_TRUE(item.read) << "item " << at;
      if (item.separator) continue;
      if (item.submenu != nullptr) menus.push_back(item.submenu);
      const auto key = accessKey(item.text);
      const bool ours = m > 0 || at >= ownItems;
      if (!key) {
        EXPECT_FALSE(ours) << "\"" << item.text << "\" has no access key";
        continue;
      }
      if (!ours) ++systemKeys;
      const auto [earlier, added] = keys.emplace(*key, item.text);
      EXPECT_TRUE(added) << "'" << *key << "' is the key of \"" << earlier->second << "\" and of \"" << item.text
                         << "\"";
    }
  }
  EXPECT_EQ(menus.size(), 2u) << "the time-out submenu was read";
  // Restore, Move, Size, Minimize, Maximize, Close (and under Wine, About Wine): the keys ours must leave
  // alone were read.
  EXPECT_GE(systemKeys, 6u);
}

TEST_F(SystemMenuTest, CheckMenuItemMovesTheBulletOfTheTimeOutsAsSetMenuCheckedDoes) {
  for (const auto& [item, checked] : {std::pair{MenuItem::timeout5, false}, std::pair{MenuItem::timeout3, true}}) {
    CheckMenuItem(systemMenu, win32::menuCommandOf(item), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
  }
  const std::vector<std::string> seen = describe(systemMenu);
  std::vector<std::string> timeouts(seen.begin() + ownItems + 2, seen.begin() + ownItems + 8);
  EXPECT_EQ(timeouts, (std::vector<std::string>{"  &Off ( )", "  &1 minute ( )", "  &2 minutes ( )",
                                                "  &3 minutes (*)", "  &5 minutes ( )", "  1&0 minutes ( )"}));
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
