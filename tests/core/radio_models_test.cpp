// Which radio an "ID" answer names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "serial/radio_models.h"

namespace tavilo::test {
namespace {

TEST(RadioModels, TheHfModelsAreNamedByTheirNumbers) {
  const std::pair<std::uint16_t, const char*> cases[] = {
      {4, "TS-440S"},   {7, "TS-790"},    {8, "TS-950S"},  {9, "TS-850"},   {10, "TS-450S"},  {11, "TS-690S"},
      {12, "TS-950SDX"}, {13, "TS-50S"},   {15, "TS-870S"}, {17, "TS-570D"}, {18, "TS-570S"},
      {19, "TS-2000 or TS-B2000"},         {20, "TS-480"},  {21, "TS-590S"}, {22, "TS-990S"},   {23, "TS-590SG"},
      {24, "TS-890S"},
  };
  for (const auto& [id, name] : cases) {
    ASSERT_TRUE(radioModelName(id).has_value()) << id;
    EXPECT_EQ(*radioModelName(id), name) << id;
    EXPECT_EQ(describeRadioModel(id), name) << id;
  }
  EXPECT_EQ(radioModels().size(), std::size(cases));
}

TEST(RadioModels, TheTableHasEachNumberOnceInOrder) {
  std::uint16_t previous = 0;
  std::set<std::string_view> names;
  for (const RadioModel& m : radioModels()) {
    EXPECT_GT(m.id, previous);
    previous = m.id;
    EXPECT_TRUE(names.insert(m.name).second) << m.name;
  }
}

TEST(RadioModels, AnUnknownNumberIsShownAsItsNumber) {
  const std::pair<std::uint16_t, const char*> cases[] = {
      {0, "model 000"}, {1, "model 001"}, {16, "model 016"}, {25, "model 025"}, {999, "model 999"}};
  for (const auto& [id, shown] : cases) {
    EXPECT_FALSE(radioModelName(id).has_value()) << id;
    EXPECT_EQ(describeRadioModel(id), shown);
  }
}

}  // namespace
}  // namespace tavilo::test
