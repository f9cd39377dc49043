// The serial control's properties over a fake line.
#include <gtest/gtest.h>

#include "fakes.h"

namespace tavilo::test {
namespace {

class SerialControlTest : public ::testing::Test {
 protected:
  FakeDevice device;
  SerialControl comport{device};
};

TEST_F(SerialControlTest, StartsClosedOnCom1WithTheDefaultSettings) {
  EXPECT_EQ(comport.portOpen(), false);
  EXPECT_EQ(comport.commPort(), 1);
  EXPECT_EQ(describe(comport.settings()), "9600,n,8,1");
}

TEST_F(SerialControlTest, OpensThePortInForceWithTheSettingsInForce) {
  ASSERT_TRUE(comport.setCommPort(3));
  ASSERT_TRUE(comport.setSettings("4800,e,7,2"));
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_EQ(comport.portOpen(), true);
  EXPECT_EQ(device.log.back(), "open COM3 4800,e,7,2");
}

TEST_F(SerialControlTest, OpeningAMissingPortFailsAndLeavesItClosed) {
  device.existing.erase(2);
  ASSERT_TRUE(comport.setCommPort(2));
  EXPECT_FALSE(comport.setPortOpen(true));
  EXPECT_EQ(comport.portOpen(), false);
  EXPECT_FALSE(comport.setOutput("TX;"));
}

TEST_F(SerialControlTest, OpeningAnOpenPortFailsAndClosingAClosedOneDoesNot) {
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_FALSE(comport.setPortOpen(true));
  EXPECT_EQ(comport.portOpen(), true);
  ASSERT_TRUE(comport.setPortOpen(false));
  EXPECT_TRUE(comport.setPortOpen(false));
}

TEST_F(SerialControlTest, ThePortNumberChangesOnlyWhileClosedAndWithinRange) {
  for (std::int16_t bad : {0, -1, 17}) EXPECT_FALSE(comport.setCommPort(bad)) << bad;
  EXPECT_TRUE(comport.setCommPort(16));
  ASSERT_TRUE(comport.setCommPort(1));
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_FALSE(comport.setCommPort(2));
  EXPECT_EQ(comport.commPort(), 1);
}

TEST_F(SerialControlTest, RejectedSettingsLeaveTheSettingsInForce) {
  ASSERT_TRUE(comport.setSettings("4800,n,8,1"));
  EXPECT_FALSE(comport.setSettings("9600,x,8,1"));
  device.refuseOneAndHalfStopBits = true;
  EXPECT_FALSE(comport.setSettings("9600,n,5,1.5")) << "what the platform cannot do is a rejected string";
  EXPECT_EQ(describe(comport.settings()), "4800,n,8,1");
}

TEST_F(SerialControlTest, NewSettingsOnAnOpenPortReconfigureTheLine) {
  ASSERT_TRUE(comport.setPortOpen(true));
  ASSERT_TRUE(comport.setSettings("19200,n,8,1"));
  EXPECT_EQ(device.log.back(), "reconfigure 19200,n,8,1");
  EXPECT_EQ(comport.portOpen(), true);
}

TEST_F(SerialControlTest, OutputWritesExactlyTheBytes) {
  ASSERT_TRUE(comport.setPortOpen(true));
  ASSERT_TRUE(comport.setOutput("TX;"));
  EXPECT_EQ(device.written, "TX;");
  device.unplugged = true;
  EXPECT_FALSE(comport.setOutput("RX;"));
  EXPECT_EQ(device.written, "TX;");
}

}  // namespace
}  // namespace tavilo::test
