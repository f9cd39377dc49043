// "Test the radio" over the fake line: found at the settings in force or at another speed, nothing found,
// stopped by a request, and the line always back at the settings in force.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fake_radio.h"
#include "fakes.h"
#include "serial/radio_probe.h"

namespace tavilo::test {
namespace {

using Outcome = RadioProbe::Outcome;

class RadioProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(comport.setPortOpen(true)); }

  void start() {
    probe.start([this](const RadioProbe::Report& r) { report = r; });
  }
  // Each question's time runs out in turn, as the front end's timer would tell, until the probe ends.
  void runOutOfTime() {
    for (int guard = 0; guard < 32 && probe.running(); ++guard) {
      ASSERT_TRUE(clock.timer.has_value()) << "the probe waits with no answer timer running";
      clock.timer.reset();
      questions.answerTimeUp();
    }
  }
  // Time runs out for each try until one waits at these settings.
  void runOutOfTimeUntil(const std::string& settings) {
    for (int guard = 0; guard < 32 && probe.running() && comport.settingsText() != settings; ++guard) {
      ASSERT_TRUE(clock.timer.has_value());
      clock.timer.reset();
      questions.answerTimeUp();
    }
    ASSERT_EQ(comport.settingsText(), settings);
  }
  // The settings each "ID;" went out at, from the fake line's log.
  std::vector<std::string> triedAt() const {
    std::vector<std::string> tried;
    std::string settings = report ? report->inForce : "9600,n,8,1";
    for (const std::string& entry : device.log) {
      if (entry.rfind("reconfigure ", 0) == 0) settings = entry.substr(12);
      if (entry.rfind("open COM1 ", 0) == 0) settings = entry.substr(10);
      if (entry.find("ID;") != std::string::npos) tried.push_back(settings);
    }
    return tried;
  }

  FakeDevice device;
  SerialControl comport{device};
  FakeRadio radio{device};
  FakeAnswerClock clock;
  RadioQuestions questions{comport, clock};
  RadioProbe probe{comport, questions};
  std::optional<RadioProbe::Report> report;
};

TEST_F(RadioProbeTest, ARadioAtTheSettingsInForceIsNamedWithItsFirmware) {
  start();
  questions.bytesArrived();  // "ID023;"
  EXPECT_TRUE(probe.running()) << "it asks for the firmware next";
  questions.bytesArrived();  // "FV1.04;"
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->outcome, Outcome::found);
  EXPECT_EQ(report->model, 23);
  EXPECT_EQ(report->firmware, "1.04");
  EXPECT_EQ(report->answeredAt, "9600,n,8,1");
  EXPECT_EQ(device.written, "ID;FV;");
  EXPECT_EQ(std::count_if(device.log.begin(), device.log.end(),
                          [](const std::string& e) { return e.rfind("reconfigure", 0) == 0; }),
            0)
      << "the line stays as it is";
}

TEST_F(RadioProbeTest, ARadioAtAnotherSpeedIsFoundThereWithTheSameFramingAndTheLineGoesBack) {
  ASSERT_TRUE(comport.setSettings("9600,e,7,2"));
  device.log.clear();
  radio.baud = 38400;
  start();
  runOutOfTime();  // stops where the radio answers: the answer is there when the time runs out
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->outcome, Outcome::foundElsewhere);
  EXPECT_EQ(report->inForce, "9600,e,7,2");
  EXPECT_EQ(report->answeredAt, "38400,e,7,2");
  EXPECT_EQ(report->firmware, "1.04") << "asked at the speed where the radio answered";
  EXPECT_EQ(triedAt(), (std::vector<std::string>{"9600,e,7,2", "9600,e,7,2", "4800,e,7,2", "19200,e,7,2",
                                                  "38400,e,7,2"}));
  EXPECT_EQ(device.log.back(), "reconfigure 9600,e,7,2") << "back at the settings in force";
  EXPECT_EQ(comport.settingsText(), "9600,e,7,2");
}

TEST_F(RadioProbeTest, NothingAnsweringTriesEverySpeedOnceAndTheSettingsInForceTwice) {
  radio.silent = true;
  ASSERT_TRUE(comport.setSettings("19200,n,8,1"));
  device.log.clear();
  start();
  runOutOfTime();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->outcome, Outcome::nothing);
  EXPECT_EQ(triedAt(), (std::vector<std::string>{"19200,n,8,1", "19200,n,8,1", "4800,n,8,1", "9600,n,8,1",
                                                  "38400,n,8,1", "57600,n,8,1", "115200,n,8,1"}));
  EXPECT_EQ(comport.settingsText(), "19200,n,8,1");
  EXPECT_EQ(device.log.back(), "reconfigure 19200,n,8,1");
}

// What the radio made of bytes at a wrong speed may come back as "?;" before its answer.
TEST_F(RadioProbeTest, ARefusalBeforeTheAnswerDoesNotEndATry) {
  radio.late = true;
  start();
  device.arriving = "?;";
  radio.answerNow();
  questions.bytesArrived();
  EXPECT_EQ(device.written, "ID;FV;") << "the ID came after the refusal, and counted";
}

// A request comes while the line is at another speed: the line is back at the settings in force at
// once, and the answer of the try, should it come, goes to nobody.
TEST_F(RadioProbeTest, StoppedItPutsTheLineBackAtOnceAndItsAnswerGoesToNobody) {
  radio.baud = 19200;
  radio.late = true;
  start();
  runOutOfTimeUntil("4800,n,8,1");
  probe.stop();
  EXPECT_EQ(comport.settingsText(), "9600,n,8,1");
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->outcome, Outcome::stopped);
  report.reset();
  radio.answerNow();
  questions.bytesArrived();
  EXPECT_FALSE(report.has_value());
  EXPECT_FALSE(probe.running());
}

TEST_F(RadioProbeTest, ASpeedThePlatformCannotSetIsPassedOver) {
  radio.silent = true;
  ASSERT_TRUE(comport.setSettings("9600,n,5,1.5"));
  device.log.clear();
  device.refuseOneAndHalfStopBits = true;
  start();
  runOutOfTime();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->outcome, Outcome::nothing);
  EXPECT_EQ(triedAt(), (std::vector<std::string>{"9600,n,5,1.5", "9600,n,5,1.5"}));
}

}  // namespace
}  // namespace tavilo::test
