// The menu's table: every item has an access key, none twice in one menu, and the words shown are the
// menu's own with only the '&' added.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mainwindow/layout.h"
#include "mainwindow/menu.h"

namespace tavilo {
namespace {

// The text as the menu shows it, the access key's '&' left out ("&&" shows one '&').
std::string shownWords(std::string_view text) {
  std::string words;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    words += text[i];
  }
  return words;
}

// The texts of each menu: the top one (the submenu's title where its first item stands) and the submenu.
std::map<std::string, std::vector<std::string_view>> menus() {
  std::map<std::string, std::vector<std::string_view>> texts;
  bool titled = false;
  for (const MenuEntry& item : kMenu) {
    if (isTimeoutItem(item.id)) {
      if (!titled) texts["the menu"].push_back(kTimeoutMenuText);
      titled = true;
      texts["the time-out submenu"].push_back(item.text);
    } else {
      texts["the menu"].push_back(item.text);
    }
  }
  return texts;
}

TEST(MenuTable, EveryItemHasAnAccessKeyAndNoneRepeatsWithinAMenu) {
  const auto all = menus();
  ASSERT_EQ(all.size(), 2u);
  for (const auto& [menu, texts] : all) {
    std::map<char, std::string> keys;
    for (std::string_view text : texts) {
      const auto key = accessKey(text);
      ASSERT_TRUE(key.has_value()) << menu << ": \"" << shownWords(text) << "\" has no access key";
      const auto [earlier, added] = keys.emplace(*key, shownWords(text));
      EXPECT_TRUE(added) << menu << ": '" << *key << "' is the key of \"" << earlier->second << "\" and of \""
                         << shownWords(text) << "\"";
    }
  }
}

TEST(MenuTable, TheWordsShownAreTheMenusOwn) {
  const struct {
    std::string_view text;
    const char* shown;
  } cases[] = {
      {kTimeoutMenuText, "Transmit time-out"},
      {menuEntry(MenuItem::timeoutOff).text, "Off"},
      {menuEntry(MenuItem::timeout1).text, "1 minute"},
      {menuEntry(MenuItem::timeout2).text, "2 minutes"},
      {menuEntry(MenuItem::timeout3).text, "3 minutes"},
      {menuEntry(MenuItem::timeout5).text, "5 minutes"},
      {menuEntry(MenuItem::timeout10).text, "10 minutes"},
      {menuEntry(MenuItem::dtrHigh).text, "DTR high"},
      {menuEntry(MenuItem::rtsHigh).text, "RTS high"},
      {menuEntry(MenuItem::testRadio).text, "Test the radio"},
      {menuEntry(MenuItem::confirmRadio).text, "Confirm with the radio"},
      {menuEntry(MenuItem::shareRadio).text, "Share the radio on port 4532"},
      {menuEntry(MenuItem::about).text, "About"},
  };
  for (const auto& c : cases) EXPECT_EQ(shownWords(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace tavilo
