// The default that stands in for a value start-up could not read.
#include <gtest/gtest.h>

#include "settings/keys.h"
#include "settings/stand_in.h"

namespace tavilo::test {
namespace {

TEST(StandInTest, AValueThatWasReadIsTakenAndSavedAsAlways) {
  StandIn standIn;
  EXPECT_EQ(standIn.valueOf(kSettingsKey, "4800,e,7,1"), "4800,e,7,1");
  EXPECT_FALSE(standIn.keepsStored(kSettingsKey));
}

TEST(StandInTest, TheDefaultStandsInForAValueThatCouldNotBeReadAndKeepsItStored) {
  StandIn standIn;
  EXPECT_EQ(standIn.valueOf(kComPortKey, std::nullopt), "1");
  EXPECT_TRUE(standIn.keepsStored(kComPortKey));
  EXPECT_FALSE(standIn.keepsStored(kSettingsKey)) << "only the key that could not be read";
}

TEST(StandInTest, OnlyTheValueReadLastIsStoodInFor) {
  StandIn standIn;
  (void)standIn.valueOf(kMinKey, std::nullopt);
  (void)standIn.valueOf(kTopKey, "1");
  EXPECT_FALSE(standIn.keepsStored(kMinKey));
  EXPECT_FALSE(standIn.keepsStored(kTopKey));
}

TEST(StandInTest, AfterStartUpEverySaveIsWritten) {
  StandIn standIn;
  (void)standIn.valueOf(kTopKey, std::nullopt);
  standIn.end();
  EXPECT_FALSE(standIn.keepsStored(kTopKey));
}

}  // namespace
}  // namespace tavilo::test
