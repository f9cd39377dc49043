// What a Kenwood makes of the bytes it receives, for the tests that check a cut command never becomes a
// transmission: read the way that would key the radio most readily.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace tavilo::test {

// A command is what comes before a ';'. Control characters (00 to 1F) are dropped, as some models do
// (others answer "?;"). The name is its first two characters, either case; "TX" transmits and "RX"
// receives with no parameter or with one of any character (the one-digit parameter some models take,
// where a model that does not use it accepts any character in its place). Anything else does nothing. The
// model never answers, not even the "?;" a radio gives an unknown command: the tests ask only what it keyed.
class KenwoodModel {
 public:
  void receive(std::string_view bytes) {
    for (const char c : bytes) {
      if (static_cast<unsigned char>(c) < 0x20) continue;
      if (c != ';') {
        held_ += c;
        continue;
      }
      execute();
      held_.clear();
    }
  }

  bool transmitting() const { return transmitting_; }
  // How many times a command keyed the transmitter.
  int keyings() const { return keyings_; }
  // The last command understood, "TX;" or "RX;"; empty before any.
  const std::string& lastUnderstood() const { return last_; }

 private:
  void execute() {
    if (held_.size() < 2 || held_.size() > 3) return;
    const std::string name{static_cast<char>(std::toupper(static_cast<unsigned char>(held_[0]))),
                           static_cast<char>(std::toupper(static_cast<unsigned char>(held_[1])))};
    if (name == "TX") {
      transmitting_ = true;
      ++keyings_;
      last_ = "TX;";
    } else if (name == "RX") {
      transmitting_ = false;
      last_ = "RX;";
    }
  }

  std::string held_;
  bool transmitting_ = false;
  int keyings_ = 0;
  std::string last_;
};

}  // namespace tavilo::test
