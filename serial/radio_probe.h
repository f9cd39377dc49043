// "Test the radio": who answers "ID;" at the line settings in force, and, when nothing does, at each
// speed a Kenwood's COM port offers with the same parity, data and stop bits.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "serial/comport.h"
#include "serial/radio_questions.h"

namespace tavilo {

class RadioProbe {
 public:
  // The speeds of a Kenwood's COM port menu, in the order they are tried.
  static constexpr std::array<std::uint32_t, 6> kKenwoodSpeeds = {4800, 9600, 19200, 38400, 57600, 115200};
  // How often "ID;" is asked at the settings in force before other speeds are tried: noise on the line
  // can spoil one answer.
  static constexpr int kTriesInForce = 2;

  enum class Outcome : std::uint8_t {
    found,           // the radio answered at the settings in force
    foundElsewhere,  // it answered at another speed only
    nothing,         // nothing answered at any of them
    stopped,         // a request to transmit or receive, or a change of the line, came first
  };
  struct Report {
    Outcome outcome = Outcome::nothing;
    std::uint16_t model = 0;
    std::string firmware;    // what "FV;" answered; empty when it did not
    std::string inForce;     // the settings in force when the test began ("9600,n,8,1")
    std::string answeredAt;  // where the radio answered, found or foundElsewhere
  };
  using Finished = std::function<void(const Report&)>;

  RadioProbe(Comport& comport, RadioQuestions& questions) : comport_(comport), questions_(questions) {}
  RadioProbe(const RadioProbe&) = delete;
  RadioProbe& operator=(const RadioProbe&) = delete;

  bool running() const { return running_; }
  // Begins asking. finished() gets the report once, with the line back at the settings in force.
  void start(Finished finished);
  // Ends it now, as stopped; the line is back at the settings in force before this returns, so that a
  // command written next goes out at them.
  void stop();

 private:
  void tryNext();
  void heardId(const RadioQuestions::Result& result);
  void heardFirmware(const RadioQuestions::Result& result);
  void end(Outcome outcome);
  // The settings in force again, where a try left others.
  void restoreSettings();
  RadioQuestions::Question question(const char* command, RadioAnswerKind kind) const;

  Comport& comport_;
  RadioQuestions& questions_;
  bool running_ = false;
  Finished finished_;
  Report report_;
  std::vector<std::string> plan_;  // the settings to try, in order
  std::size_t next_ = 0;
  RadioQuestions::Ticket ticket_ = 0;
};

}  // namespace tavilo
