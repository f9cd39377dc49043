// The layout table's look-ups.
#include <gtest/gtest.h>

#include "mainwindow/layout.h"

namespace tavilo {
namespace {

TEST(Layout, AccessKeysAreTheLetterAfterTheAmpersand) {
  const std::pair<std::string_view, std::optional<char>> cases[] = {
      {"&Top", 't'}, {"Run Mi&nimized", 'n'}, {"&More>>", 'm'}, {"&Less<<", 'l'},
      {"Com &Port:", 'p'}, {"&Settings: (9600,n,8,1)", 's'}, {"Text1", std::nullopt},
      {"A && B", std::nullopt}, {"A && &B", 'b'}, {"trailing &", std::nullopt},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(accessKey(text), key) << text;
}

TEST(Layout, OnlyControlsThatTakeInputTakeTheFocus) {
  int focusable = 0;
  for (ControlId id : kTabOrder) focusable += takesFocus(controlSpec(id).kind) ? 1 : 0;
  EXPECT_EQ(focusable, 5) << "Combo1, Text1, Check1, Command1, Check2";
  EXPECT_FALSE(takesFocus(controlSpec(ControlId::Label3).kind));
}

}  // namespace
}  // namespace tavilo
