// Reading the radio's answers from the serial control: in whatever pieces the line gives them, bounded
// per call, and never glued across a change of the line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes.h"
#include "serial/radio_input.h"

namespace tavilo::test {
namespace {

class RadioInputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(comport.setPortOpen(true)); }

  // The texts of the answers one call completes.
  std::vector<std::string> read() {
    std::vector<std::string> got;
    more = input.readArrived([&](const RadioAnswer& answer) { got.emplace_back(answer.text()); });
    return got;
  }

  FakeDevice device;
  SerialControl comport{device};
  RadioInput input{comport};
  bool more = false;
};

TEST_F(RadioInputTest, AnswersComeWholeInOrderHoweverTheLineCutsThem) {
  const std::string stream = "ID023;FV1.04;?;MD2;";
  for (std::size_t piece : {1u, 2u, 5u, 64u}) {
    // Each read takes what has arrived by then: a piece at a time.
    device.readAtMost = piece;
    device.arriving = stream;
    std::vector<std::string> got;
    while (!device.arriving.empty()) {
      for (const std::string& answer : read()) got.push_back(answer);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"ID023", "FV1.04", "?", "MD2"})) << "pieces of " << piece;
  }
}

// The line changed under a half answer: what follows on the new line is no end of it. Read on its own,
// the rest is an answer of no kind the program knows.
TEST_F(RadioInputTest, AHalfAnswerFromBeforeTheLineChangedIsNoStartOfOne) {
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"closed and opened again", [&] {
         ASSERT_TRUE(comport.setPortOpen(false));
         ASSERT_TRUE(comport.setPortOpen(true));
       }},
      {"another port", [&] {
         ASSERT_TRUE(comport.setPortOpen(false));
         ASSERT_TRUE(comport.setCommPort(2));
         ASSERT_TRUE(comport.setPortOpen(true));
       }},
      {"another speed on the open line", [&] { ASSERT_TRUE(comport.setSettings("4800,n,8,1")); }},
  };
  for (const auto& c : changes) {
    device.arriving = "ID0";
    EXPECT_TRUE(read().empty()) << c.what;
    c.change();
    device.arriving = "23;FV1.04;";
    EXPECT_EQ(read(), (std::vector<std::string>{"23", "FV1.04"})) << c.what;
  }
}

TEST_F(RadioInputTest, AClosedPortGivesNothing) {
  ASSERT_TRUE(comport.setPortOpen(false));
  device.arriving = "ID023;";
  EXPECT_TRUE(read().empty());
  EXPECT_EQ(device.reads, 0u) << "the closed device is not asked";
}

// A line that sends without end is read a bounded piece at a time and costs a fixed buffer; once a
// question restarts the reader, the next answer is read.
TEST_F(RadioInputTest, AFloodIsReadABoundedPieceAtATimeAndAnswersAfterARestartAreRead) {
  for (const char noise : {'A', '\xF3'}) {
    device.arriving = std::string((1 << 20) + 100, noise);
    std::size_t calls = 0;
    while (!device.arriving.empty()) {
      const std::size_t before = device.arriving.size();
      EXPECT_TRUE(read().empty());
      EXPECT_LE(before - device.arriving.size(), RadioInput::kMostPerCall);
      EXPECT_LE(input.pending(), kLongestRadioAnswer);
      ++calls;
    }
    EXPECT_FALSE(more) << "the last call read everything there was";
    EXPECT_GE(calls, (1u << 20) / RadioInput::kMostPerCall);
    input.restart();
    device.arriving = "ID023;";
    EXPECT_EQ(read(), std::vector<std::string>{"ID023"});
  }
}

}  // namespace
}  // namespace tavilo::test
