// The window's menu, beside its layout: the transmit time-out, the modem lines, what the program asks
// the radio, sharing the radio with other programs, and About. Both front ends build it from this
// table, in the system menu (Windows) and on a right-click on the window.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "settings/keys.h"

namespace tavilo {

enum class MenuItem : std::uint8_t {
  timeoutOff, timeout1, timeout2, timeout3, timeout5, timeout10, dtrHigh, rtsHigh, testRadio, confirmRadio, shareRadio,
  about
};
inline constexpr std::size_t kMenuItemCount = 12;

struct MenuEntry {
  MenuItem id;
  std::string_view text;
  int timeoutMinutes;    // the time-out items; -1 for the others
  bool separatorBefore;  // a separator line stands above the item, in the menu that holds it
};

// Every text carries its access key as '&' before the letter (Qt and Win32 both read it so), none twice
// in one menu. On Windows the items stand in the system menu, so none takes a key of the system's own
// items there: r (Restore), m (Move), s (Size), n (Minimize), x (Maximize), c (Close), and under Wine
// a (About Wine).
inline constexpr std::string_view kTimeoutMenuText = "Transmit &time-out";

// In menu order: the time-out items form the submenu "Transmit time-out", which stands where its first
// item does; they are one-of-many items, checked one of them.
inline constexpr std::array<MenuEntry, kMenuItemCount> kMenu = {{
    {MenuItem::timeoutOff, "&Off", 0, false},
    {MenuItem::timeout1, "&1 minute", 1, false},
    {MenuItem::timeout2, "&2 minutes", 2, false},
    {MenuItem::timeout3, "&3 minutes", 3, false},
    {MenuItem::timeout5, "&5 minutes", 5, false},
    {MenuItem::timeout10, "1&0 minutes", 10, false},
    {MenuItem::dtrHigh, "&DTR high", -1, true},
    {MenuItem::rtsHigh, "RTS &high", -1, false},
    {MenuItem::testRadio, "T&est the radio", -1, true},
    {MenuItem::confirmRadio, "Con&firm with the radio", -1, false},
    {MenuItem::shareRadio, "Share the radio on &port 4532", -1, true},
    {MenuItem::about, "A&bout", -1, true},
}};

constexpr const MenuEntry& menuEntry(MenuItem id) { return kMenu[static_cast<std::size_t>(id)]; }
constexpr bool isTimeoutItem(MenuItem id) { return menuEntry(id).timeoutMinutes >= 0; }
// The items that show a check mark; the others do something once (a test, a box).
constexpr bool isCheckItem(MenuItem id) { return id != MenuItem::testRadio && id != MenuItem::about; }

static_assert([] {
  for (std::size_t i = 0; i < kMenu.size(); ++i) {
    if (static_cast<std::size_t>(kMenu[i].id) != i) return false;
  }
  std::size_t offered = 0;
  for (const MenuEntry& item : kMenu) {
    if (item.timeoutMinutes <= 0) continue;
    if (kOfferedTimeoutMinutes[offered++] != item.timeoutMinutes) return false;
  }
  return offered == kOfferedTimeoutMinutes.size();
}(), "the menu lists its items in order, and offers the time-outs the store reads");

// True when the text ends in the number, and no other digit stands before it.
constexpr bool endsInNumber(std::string_view text, std::uint32_t number) {
  do {
    if (text.empty() || text.back() != static_cast<char>('0' + number % 10)) return false;
    text.remove_suffix(1);
    number /= 10;
  } while (number != 0);
  return text.empty() || text.back() < '0' || text.back() > '9';
}
static_assert(endsInNumber(menuEntry(MenuItem::shareRadio).text, kOfferedRigctlPort),
              "the sharing item names the port the menu turns on");
static_assert(!endsInNumber("port 14532", 4532) && !endsInNumber("port 453", 4532) && endsInNumber("7", 7));

}  // namespace tavilo
