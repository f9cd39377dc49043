// The serial control's properties over a fake line.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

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

TEST_F(SerialControlTest, DtrAndRtsAreLowUnlessEnabledAndChangeOnlyWhileClosed) {
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_EQ(device.lines, ModemLines{});
  EXPECT_FALSE(comport.setDtrEnable(true));
  EXPECT_FALSE(comport.setRtsEnable(true));
  ASSERT_TRUE(comport.setPortOpen(false));
  ASSERT_TRUE(comport.setRtsEnable(true));
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_EQ(device.log.back(), "open COM1 9600,n,8,1 RTS");
  EXPECT_EQ(device.lines, (ModemLines{false, true}));
}

// A line that stalls part-way through a command. Each case: the bytes each write takes (the rest of
// the time everything), the commands asked for, what the radio received, which asks went out whole,
// and the last command the radio has in full.
struct CutCase {
  const char* what;
  std::vector<std::size_t> takes;
  std::vector<std::string> commands;
  std::string received;
  std::vector<bool> whole;
  std::string lastWhole;
};

TEST_F(SerialControlTest, AFragmentLeftByAStalledWriteIsClosedBeforeTheNextCommand) {
  const CutCase cases[] = {
      {"nothing taken needs nothing closed", {0}, {"RX;", "RX;"}, "RX;", {false, true}, "RX;"},
      {"one byte of RX;", {1}, {"RX;", "RX;"}, "R;RX;", {false, true}, "RX;"},
      {"one byte of TX; then receive", {1}, {"TX;", "RX;"}, "T;RX;", {false, true}, "RX;"},
      {"all but the ';' of TX;: the ';' completes it", {2}, {"TX;", "RX;"}, "TX;RX;", {false, true}, "RX;"},
      {"only the closing ';' goes out", {2, 1}, {"TX;", "RX;"}, "TX;", {false, false}, "TX;"},
      {"the closing ';' does not go out", {1, 0}, {"RX;", "RX;", "RX;"}, "R;RX;", {false, false, true}, "RX;"},
      {"a fragment after a whole command", {3, 1}, {"TX;", "RX;", "TX;"}, "TX;R;TX;", {true, false, true}, "TX;"},
  };
  for (const CutCase& c : cases) {
    FakeDevice line;
    SerialControl control(line);
    ASSERT_TRUE(control.setPortOpen(true));
    line.takes = c.takes;
    std::vector<bool> whole;
    for (const std::string& command : c.commands) whole.push_back(control.setOutput(command));
    EXPECT_EQ(line.written, c.received) << c.what;
    EXPECT_EQ(whole, c.whole) << c.what;
    EXPECT_EQ(control.lastWholeCommand(), c.lastWhole) << c.what;
  }
}

TEST_F(SerialControlTest, TheFragmentBelongsToItsPortsRadio) {
  ASSERT_TRUE(comport.setPortOpen(true));
  device.takes = {1};
  EXPECT_FALSE(comport.setOutput("TX;"));
  ASSERT_TRUE(comport.setPortOpen(false));
  ASSERT_TRUE(comport.setCommPort(2));
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_TRUE(comport.setOutput("RX;"));
  EXPECT_EQ(device.written, "TRX;") << "the radio on COM2 never saw the fragment";
  ASSERT_TRUE(comport.setPortOpen(false));
  ASSERT_TRUE(comport.setCommPort(1));
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_TRUE(comport.setOutput("RX;"));
  EXPECT_EQ(device.written, "TRX;;RX;") << "back on COM1, whose radio still holds \"T\"";
}

TEST_F(SerialControlTest, BytesDroppedAtACloseAreTreatedAsAFragment) {
  ASSERT_TRUE(comport.setPortOpen(true));
  ASSERT_TRUE(comport.setOutput("TX;"));
  device.dropsOnClose = true;
  ASSERT_TRUE(comport.setPortOpen(false));
  device.dropsOnClose = false;
  ASSERT_TRUE(comport.setPortOpen(true));
  EXPECT_TRUE(comport.setOutput("RX;"));
  EXPECT_EQ(device.written, "TX;;RX;");
}

// What the radio sent is read only while the port is open, and every change of the line is counted,
// so a reader of the answers knows when what it holds came from another line.
TEST_F(SerialControlTest, InputComesOnlyFromTheOpenLineAndEveryChangeOfTheLineCounts) {
  std::array<char, 16> into{};
  device.arriving = "ID023;";
  EXPECT_EQ(comport.input(into), 0u) << "closed";
  const struct {
    const char* what;
    std::function<bool()> change;
    bool counts;
  } steps[] = {
      {"an open", [&] { return comport.setPortOpen(true); }, true},
      {"an open of an open port, which fails", [&] { return !comport.setPortOpen(true); }, false},
      {"new settings on the open line", [&] { return comport.setSettings("4800,n,8,1"); }, true},
      {"settings that are refused", [&] { return !comport.setSettings("9600,x,8,1"); }, false},
      {"a close", [&] { return comport.setPortOpen(false); }, true},
      {"a close of a closed port", [&] { return comport.setPortOpen(false); }, false},
      {"new settings while closed", [&] { return comport.setSettings("9600,n,8,1"); }, false},
      {"an open that fails", [&] {
         device.existing.erase(1);
         return !comport.setPortOpen(true);
       }, true},
  };
  for (const auto& step : steps) {
    const std::uint32_t before = comport.lineChanges();
    ASSERT_TRUE(step.change()) << step.what;
    EXPECT_EQ(comport.lineChanges() - before, step.counts ? 1u : 0u) << step.what;
  }
  device.existing.insert(1);
  ASSERT_TRUE(comport.setPortOpen(true));
  device.arriving = "FV1.04;";
  ASSERT_EQ(comport.input(into), 7u);
  EXPECT_EQ(std::string(into.data(), 7), "FV1.04;");
  EXPECT_EQ(comport.input(into), 0u) << "read once";
}

}  // namespace
}  // namespace tavilo::test
