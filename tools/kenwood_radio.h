// The simulated radio's answers: what a Kenwood of the TS-590 family says to each command it hears.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavilo::tools {

class KenwoodRadio {
 public:
  struct Setup {
    std::uint16_t model = 23;  // the TS-590SG's "ID023"
    std::string firmware = "1.04";
    std::uint64_t vfoAHz = 7074000;
    std::uint64_t vfoBHz = 14074000;
    std::uint8_t mode = 2;  // USB
  };
  KenwoodRadio() = default;
  explicit KenwoodRadio(Setup setup);

  // One command as received, with or without its ";": the answer to send back, with its ";", or
  // nothing for a command that sets. Commands are taken in either case, as a Kenwood takes them.
  // ID, IF, FA, FB, MD, FV, PS and AI are answered; TX (also TX0, TX1, TX2) and RX key and release; FA,
  // FB and MD with a value set it, PS0 and PS1 switch the radio off and on, AI0 to AI4 set
  // auto-information. Anything else, or a known command with a wrong value, gets "?;". Switched off,
  // the radio answers only "PS;" (with "PS0;") and wakes to "PS1;".
  std::string heard(std::string_view command);

  // The status line, "IF...;", in the documented layout: VFO A's frequency, the transmit flag, the mode.
  std::string statusLine() const;

  bool transmitting() const { return transmitting_; }
  bool powerOn() const { return powerOn_; }
  std::uint64_t vfoAHz() const { return setup_.vfoAHz; }
  std::uint64_t vfoBHz() const { return setup_.vfoBHz; }
  std::uint8_t mode() const { return setup_.mode; }

 private:
  Setup setup_;
  bool transmitting_ = false;
  bool powerOn_ = true;
  char autoInformation_ = '0';
};

}  // namespace tavilo::tools
