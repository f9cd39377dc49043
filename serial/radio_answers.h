// What the radio says back: its bytes, read as they arrive, split into Kenwood answers at ";".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavilo {

enum class RadioAnswerKind : std::uint8_t {
  model,               // "ID019": the model number
  information,         // "IF...": the status line, its frequency, transmit flag and mode
  vfoA,                // "FA00007074000": VFO A's frequency in Hz
  vfoB,                // "FB00007074000": VFO B's frequency in Hz
  mode,                // "MD2": the operating mode
  firmware,            // "FV1.04": the firmware version
  power,               // "PS1": the power status
  notAccepted,         // "?": a command the radio could not take (unknown, malformed, or not now)
  communicationError,  // "E": the radio saw garbled bytes (overrun, framing)
  notProcessed,        // "O": the radio took the command but had not finished with it
  other,               // printable text that is none of the above (the answer to another command)
};

// The longest answer kept, without its ";". The answers the program asks for are at most 37 bytes (IF);
// a radio's longer answers (memory channels, menus) are not asked for, and only auto-information or
// noise brings them.
inline constexpr std::size_t kLongestRadioAnswer = 64;

// The status line as the TS-590 family documents it: "IF",
// the frequency (11 digits, Hz), 5 spaces, the RIT/XIT offset (5), RIT, XIT, the memory channel (3),
// the transmit flag (1 transmitting, 0 receiving), the mode (as MD), the VFO or memory in use, scan,
// split, tone, tone number (2) and one more; 37 bytes before the ";".
inline constexpr std::size_t kInformationLength = 37;
inline constexpr std::size_t kInformationTransmitAt = 28;
inline constexpr std::size_t kInformationModeAt = 29;
// Two fields the reader leaves in the text, for the sharing port's split: the VFO in use (0 VFO A,
// 1 VFO B, 2 a memory channel) and split (1 on).
inline constexpr std::size_t kInformationVfoAt = 30;
inline constexpr std::size_t kInformationSplitAt = 32;
inline constexpr std::size_t kFrequencyDigits = 11;

// One answer, without its ";". Fields that its kind does not carry are zero.
struct RadioAnswer {
  RadioAnswerKind kind = RadioAnswerKind::other;
  std::uint16_t model = 0;        // model: 0 to 999, as in "ID019"
  std::uint64_t frequencyHz = 0;  // information, vfoA, vfoB
  bool transmitting = false;      // information
  std::uint8_t mode = 0;          // information, mode: the MD digit (1 LSB, 2 USB, 3 CW, 4 FM, 5 AM, ...)
  bool powerOn = false;           // power
  // The bytes as they came, always printable ASCII: for firmware and other, the answer itself.
  std::array<char, kLongestRadioAnswer> bytes{};
  std::uint8_t size = 0;

  std::string_view text() const { return {bytes.data(), size}; }
  // firmware: what follows "FV", e.g. "1.04".
  std::string_view firmware() const { return kind == RadioAnswerKind::firmware ? text().substr(2) : std::string_view{}; }
};

// The meaning of one answer's text (without ";"): what the radio said, or other.
RadioAnswer readRadioAnswer(std::string_view text);
// An answer's canonical bytes, with its ";": what a radio of the TS-590 family would send for it.
// Reading them gives the same kind and fields back.
std::string formatRadioAnswer(const RadioAnswer& answer);
// Kind and fields equal, and, where the text is the answer itself (firmware, other), the text too.
bool sameMeaning(const RadioAnswer& a, const RadioAnswer& b);

// Splits the bytes the line delivers, in whatever pieces they come, into answers. Every ";" ends one;
// the first answer after a reset() starts with the first byte. It keeps at most kLongestRadioAnswer
// bytes of one answer and no more, so a line that never sends ";" (noise at a wrong baud rate, a
// modem, a loop-back cable) costs nothing but the time to look at each byte once:
// - an answer longer than that is dropped, with every byte up to the next ";", where reading starts
//   afresh: a tail without its start is no answer;
// - an answer with a byte outside printable ASCII (noise: no answer the program asks for has one) is
//   dropped at its ";";
// - an empty answer (";;") is nothing and is skipped.
class RadioAnswerReader {
 public:
  // One byte; an answer when it was the ";" that completes one.
  std::optional<RadioAnswer> push(char byte);
  // Every answer in these bytes, in order, to `take(const RadioAnswer&)`.
  template <typename Take>
  void feed(std::string_view bytes, Take&& take) {
    for (char byte : bytes) {
      if (const auto answer = push(byte)) take(*answer);
    }
  }
  // Forgets the answer begun: the port closed, reopened or changed, and whatever the old line sent
  // last is no start of an answer on the new one.
  void reset();

  // Bytes of the answer begun, at most kLongestRadioAnswer.
  std::size_t pending() const { return size_; }
  // Answers dropped since construction (too long or not printable), for what the line is worth.
  std::uint64_t dropped() const { return dropped_; }

 private:
  std::array<char, kLongestRadioAnswer> bytes_{};
  std::size_t size_ = 0;
  bool skipping_ = false;  // the answer begun is being dropped, up to its ";"
  std::uint64_t dropped_ = 0;
};

}  // namespace tavilo
