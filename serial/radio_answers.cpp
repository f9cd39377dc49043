// Reads the Kenwood answers the program knows from their text, writes them back, and splits the line's
// bytes into answers within a fixed buffer.
#include "serial/radio_answers.h"

#include <algorithm>

namespace tavilo {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isPrintable(char c) { return c >= 0x20 && c <= 0x7E; }

bool allDigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), isDigit); }

std::uint64_t number(std::string_view digits) {
  std::uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

// `digits` decimal digits, with leading zeros; a value too wide is written in full.
std::string padded(std::uint64_t value, std::size_t digits) {
  std::string text = std::to_string(value);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

bool readInformation(std::string_view text, RadioAnswer& answer) {
  if (text.size() != kInformationLength) return false;
  const std::string_view frequency = text.substr(2, kFrequencyDigits);
  const char transmit = text[kInformationTransmitAt];
  const char mode = text[kInformationModeAt];
  if (!allDigits(frequency) || (transmit != '0' && transmit != '1') || !isDigit(mode)) return false;
  answer.frequencyHz = number(frequency);
  answer.transmitting = transmit == '1';
  answer.mode = static_cast<std::uint8_t>(mode - '0');
  return true;
}

RadioAnswerKind kindOf(std::string_view text, RadioAnswer& answer) {
  if (text == "?") return RadioAnswerKind::notAccepted;
  if (text == "E") return RadioAnswerKind::communicationError;
  if (text == "O") return RadioAnswerKind::notProcessed;
  if (text.size() < 3) return RadioAnswerKind::other;
  const std::string_view command = text.substr(0, 2);
  const std::string_view rest = text.substr(2);
  if (command == "ID" && rest.size() == 3 && allDigits(rest)) {
    answer.model = static_cast<std::uint16_t>(number(rest));
    return RadioAnswerKind::model;
  }
  if (command == "IF" && readInformation(text, answer)) return RadioAnswerKind::information;
  if ((command == "FA" || command == "FB") && rest.size() == kFrequencyDigits && allDigits(rest)) {
    answer.frequencyHz = number(rest);
    return command == "FA" ? RadioAnswerKind::vfoA : RadioAnswerKind::vfoB;
  }
  if (command == "MD" && rest.size() == 1 && isDigit(rest[0])) {
    answer.mode = static_cast<std::uint8_t>(rest[0] - '0');
    return RadioAnswerKind::mode;
  }
  if (command == "FV") return RadioAnswerKind::firmware;
  if (command == "PS" && (rest == "0" || rest == "1")) {
    answer.powerOn = rest == "1";
    return RadioAnswerKind::power;
  }
  return RadioAnswerKind::other;
}

}  // namespace

RadioAnswer readRadioAnswer(std::string_view text) {
  RadioAnswer answer;
  text = text.substr(0, kLongestRadioAnswer);
  if (!std::all_of(text.begin(), text.end(), isPrintable)) return answer;  // other, with no text
  std::copy(text.begin(), text.end(), answer.bytes.begin());
  answer.size = static_cast<std::uint8_t>(text.size());
  // The fields are set only once an answer's whole format has been checked; other leaves them zero.
  answer.kind = kindOf(text, answer);
  return answer;
}

std::string formatRadioAnswer(const RadioAnswer& a) {
  switch (a.kind) {
    case RadioAnswerKind::model:
      return "ID" + padded(a.model, 3) + ";";
    case RadioAnswerKind::information: {
      // The fields the program does not read: no offset, RIT and XIT off, memory channel 000, then VFO A,
      // no scan, no split, no tone, tone number 00 and a last 0.
      std::string text = "IF" + padded(a.frequencyHz, kFrequencyDigits) + "     " + "+0000" + "00" + "000";
      text += a.transmitting ? '1' : '0';
      text += static_cast<char>('0' + a.mode % 10);
      text += "0000000;";
      return text;
    }
    case RadioAnswerKind::vfoA:
      return "FA" + padded(a.frequencyHz, kFrequencyDigits) + ";";
    case RadioAnswerKind::vfoB:
      return "FB" + padded(a.frequencyHz, kFrequencyDigits) + ";";
    case RadioAnswerKind::mode:
      return "MD" + std::string(1, static_cast<char>('0' + a.mode % 10)) + ";";
    case RadioAnswerKind::firmware:
      return "FV" + std::string(a.firmware()) + ";";
    case RadioAnswerKind::power:
      return a.powerOn ? "PS1;" : "PS0;";
    case RadioAnswerKind::notAccepted:
      return "?;";
    case RadioAnswerKind::communicationError:
      return "E;";
    case RadioAnswerKind::notProcessed:
      return "O;";
    case RadioAnswerKind::other:
      break;
  }
  return std::string(a.text()) + ";";
}

bool sameMeaning(const RadioAnswer& a, const RadioAnswer& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case RadioAnswerKind::model:
      return a.model == b.model;
    case RadioAnswerKind::information:
      return a.frequencyHz == b.frequencyHz && a.transmitting == b.transmitting && a.mode == b.mode;
    case RadioAnswerKind::vfoA:
    case RadioAnswerKind::vfoB:
      return a.frequencyHz == b.frequencyHz;
    case RadioAnswerKind::mode:
      return a.mode == b.mode;
    case RadioAnswerKind::power:
      return a.powerOn == b.powerOn;
    case RadioAnswerKind::notAccepted:
    case RadioAnswerKind::communicationError:
    case RadioAnswerKind::notProcessed:
      return true;
    case RadioAnswerKind::firmware:
    case RadioAnswerKind::other:
      break;
  }
  return a.text() == b.text();
}

std::optional<RadioAnswer> RadioAnswerReader::push(char byte) {
  if (byte == ';') {
    const bool complete = !skipping_ && size_ > 0;
    const std::size_t size = size_;
    size_ = 0;
    skipping_ = false;
    if (!complete) return std::nullopt;
    return readRadioAnswer({bytes_.data(), size});
  }
  if (skipping_) return std::nullopt;
  if (!isPrintable(byte) || size_ == bytes_.size()) {
    skipping_ = true;
    size_ = 0;
    ++dropped_;
    return std::nullopt;
  }
  bytes_[size_++] = byte;
  return std::nullopt;
}

void RadioAnswerReader::reset() {
  size_ = 0;
  skipping_ = false;
}

}  // namespace tavilo
