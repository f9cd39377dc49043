// Answers each command as the TS-590 family's command reference describes, for the simulated radio.
#include "tools/kenwood_radio.h"

#include <algorithm>
#include <utility>

namespace tavilo::tools {
namespace {

constexpr char kRefused[] = "?;";

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string digits(std::uint64_t value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

KenwoodRadio::KenwoodRadio(Setup setup) : setup_(std::move(setup)) {}

std::string KenwoodRadio::statusLine() const {
  // "IF", frequency (11), 5 spaces, RIT/XIT offset (5), RIT, XIT, memory channel (3), the transmit flag,
  // the mode, VFO A in use, no scan, no split, no tone, tone number 00, and a last 0.
  std::string line = "IF" + digits(setup_.vfoAHz, 11) + "     +0000" + "00" + "000";
  line += transmitting_ ? '1' : '0';
  line += static_cast<char>('0' + setup_.mode);
  line += "0000000;";
  return line;
}

std::string KenwoodRadio::heard(std::string_view received) {
  if (!received.empty() && received.back() == ';') received.remove_suffix(1);
  const std::string command = upper(received);
  const std::string_view name = std::string_view(command).substr(0, std::min<std::size_t>(2, command.size()));
  const std::string_view value = std::string_view(command).substr(name.size());

  if (!powerOn_) {
    if (command == "PS") return "PS0;";
    if (command == "PS1") powerOn_ = true;
    return "";
  }
  if (command == "ID") return "ID" + digits(setup_.model, 3) + ";";
  if (command == "IF") return statusLine();
  if (command == "FV") return "FV" + setup_.firmware + ";";
  if (command == "PS") return "PS1;";
  if (command == "PS0") {
    powerOn_ = false;
    transmitting_ = false;
    return "";
  }
  if (command == "PS1") return "";
  if (name == "TX" && (value.empty() || value == "0" || value == "1" || value == "2")) {
    transmitting_ = true;
    return "";
  }
  if (command == "RX") {
    transmitting_ = false;
    return "";
  }
  if (name == "FA" || name == "FB") {
    std::uint64_t& vfo = name == "FA" ? setup_.vfoAHz : setup_.vfoBHz;
    if (value.empty()) return std::string(name) + digits(vfo, 11) + ";";
    if (value.size() != 11 || !allDigits(value)) return kRefused;
    vfo = std::stoull(std::string(value));
    return "";
  }
  if (name == "MD") {
    if (value.empty()) return "MD" + std::string(1, static_cast<char>('0' + setup_.mode)) + ";";
    if (value.size() != 1 || value[0] < '1' || value[0] > '9' || value[0] == '8') return kRefused;
    setup_.mode = static_cast<std::uint8_t>(value[0] - '0');
    return "";
  }
  if (name == "AI") {
    if (value.empty()) return std::string("AI") + autoInformation_ + ";";
    if (value.size() != 1 || value[0] < '0' || value[0] > '4') return kRefused;
    autoInformation_ = value[0];
    return "";
  }
  return kRefused;
}

}  // namespace tavilo::tools
