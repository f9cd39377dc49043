// The layout table's look-ups.
#include <gtest/gtest.h>

#include <tuple>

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
  for (ControlId id : kTabOrder) focusable += takesFocus(controlLayout(id).kind) ? 1 : 0;
  EXPECT_EQ(focusable, 5) << "Combo1, Text1, Check1, Command1, Check2";
  EXPECT_FALSE(takesFocus(controlLayout(ControlId::Label3).kind));
}

}  // namespace
}  // namespace tavilo

namespace tavilo {
namespace {

TEST(Layout, TwipsBecomeTheNearestPixelAtTheScreensDpi) {
  const std::tuple<double, int, int> cases[] = {
      {15, 96, 1}, {4005, 96, 267}, {1605, 96, 107}, {1185, 96, 79}, {7, 96, 0}, {8, 96, 1},
      {4005, 144, 401}, {495, 144, 50}, {1440, 120, 120}, {0, 96, 0},
  };
  for (const auto& [twips, dpi, pixels] : cases) EXPECT_EQ(pixelsFromTwips(twips, dpi), pixels) << twips << " at " << dpi;
  EXPECT_FLOAT_EQ(twipsFromPixels(267, 96), 4005);
  EXPECT_FLOAT_EQ(twipsFromPixels(1, 144), 10);
}

// The lamp both windows draw: the largest circle that fits the box, centred in it, in the box's own unit.
TEST(Layout, TheLampIsTheLargestCircleCentredInItsBox) {
  const std::tuple<const char*, Box, Box> cases[] = {
      {"Shape1 at 96 dpi, wider than high", {19, 16, 41, 33}, {23, 16, 33, 33}},
      {"higher than wide", {0, 0, 10, 30}, {0, 10, 10, 10}},
      {"a square", {5, 5, 12, 12}, {5, 5, 12, 12}},
      {"an odd difference rounds towards the box's corner", {0, 0, 10, 7}, {1, 0, 7, 7}},
      {"Shape1 in twips", {285, 240, 615, 495}, {345, 240, 495, 495}},
  };
  for (const auto& [what, box, circle] : cases) EXPECT_EQ(circleIn(box), circle) << what;
}

}  // namespace
}  // namespace tavilo
