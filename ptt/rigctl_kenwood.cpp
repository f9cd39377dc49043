// The Kenwood commands behind the radio-sharing port's requests, and the results their answers give.
#include "ptt/rigctl_kenwood.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <variant>

#include "ptt/rigctl_capabilities.h"
#include "ptt/rigctl_tokens.h"

namespace tavilo {
namespace {

constexpr std::size_t kFrequencyAnswerBytes = 2 + kFrequencyDigits + 1;  // "FA00007074000;"
constexpr std::size_t kModeAnswerBytes = 4;                               // "MD2;"
constexpr std::size_t kInformationAnswerBytes = kInformationLength + 1;
constexpr std::size_t kPowerAnswerBytes = 4;  // "PS1;"

constexpr std::array<std::pair<RigMode, char>, 8> kModeDigits = {{
    {RigMode::LSB, '1'},
    {RigMode::USB, '2'},
    {RigMode::CW, '3'},
    {RigMode::FM, '4'},
    {RigMode::AM, '5'},
    {RigMode::RTTY, '6'},
    {RigMode::CWR, '7'},
    {RigMode::RTTYR, '9'},
}};

// The MD command's digit for a mode, and back; empty for a mode a Kenwood's MD has not.
std::optional<char> kenwoodModeDigit(RigMode mode) {
  for (const auto& [m, digit] : kModeDigits) {
    if (m == mode) return digit;
  }
  return std::nullopt;
}

std::optional<RigMode> modeOfKenwoodDigit(std::uint8_t digit) {
  for (const auto& [m, d] : kModeDigits) {
    if (static_cast<std::uint8_t>(d - '0') == digit) return m;
  }
  return std::nullopt;
}

char vfoDigit(Vfo vfo) { return vfo == Vfo::A ? '0' : '1'; }
Vfo otherVfo(Vfo vfo) { return vfo == Vfo::A ? Vfo::B : Vfo::A; }

std::string frequencyCommand(Vfo vfo) { return vfo == Vfo::A ? "FA" : "FB"; }
RadioAnswerKind frequencyAnswer(Vfo vfo) { return vfo == Vfo::A ? RadioAnswerKind::vfoA : RadioAnswerKind::vfoB; }

RigError errorOf(RadioQuestions::End end) {
  switch (end) {
    case RadioQuestions::End::timedOut:
      return RigError::Timeout;
    case RadioQuestions::End::refused:
      return RigError::Rejected;
    case RadioQuestions::End::answered:
    case RadioQuestions::End::moot:
    case RadioQuestions::End::notSent:
      break;
  }
  return RigError::IoError;
}

}  // namespace

std::uint32_t kenwoodModes() {
  std::uint32_t mask = 0;
  for (const auto& [mode, digit] : kModeDigits) mask |= rigModeBit(mode);
  return mask;
}

std::optional<KenwoodQuestion> kenwoodQuestion(const RigCommand& command, Vfo clientVfo) {
  if (std::holds_alternative<rigcmd::GetFreq>(command)) {
    return KenwoodQuestion{frequencyCommand(clientVfo) + ";", frequencyAnswer(clientVfo), kFrequencyAnswerBytes};
  }
  if (const auto* set = std::get_if<rigcmd::SetFreq>(&command)) {
    char digits[kFrequencyDigits + 1];
    std::snprintf(digits, sizeof digits, "%011llu", static_cast<unsigned long long>(set->hz));
    const std::string name = frequencyCommand(clientVfo);
    return KenwoodQuestion{name + digits + ";" + name + ";", frequencyAnswer(clientVfo), kFrequencyAnswerBytes};
  }
  if (std::holds_alternative<rigcmd::GetMode>(command)) {
    return KenwoodQuestion{"MD;", RadioAnswerKind::mode, kModeAnswerBytes};
  }
  if (const auto* set = std::get_if<rigcmd::SetMode>(&command)) {
    const auto digit = kenwoodModeDigit(set->mode);
    if (!digit) return std::nullopt;
    return KenwoodQuestion{std::string("MD") + *digit + ";MD;", RadioAnswerKind::mode, kModeAnswerBytes};
  }
  if (std::holds_alternative<rigcmd::GetPtt>(command) || std::holds_alternative<rigcmd::GetSplitVfo>(command)) {
    return KenwoodQuestion{"IF;", RadioAnswerKind::information, kInformationAnswerBytes};
  }
  if (const auto* set = std::get_if<rigcmd::SetSplitVfo>(&command)) {
    // Split: receive on the other VFO, transmit on the one named; no split: both on the one named.
    const Vfo receive = set->split ? otherVfo(set->txVfo) : set->txVfo;
    std::string commands = "FR";
    commands += vfoDigit(receive);
    commands += ";FT";
    commands += vfoDigit(set->txVfo);
    commands += ";IF;";
    return KenwoodQuestion{commands, RadioAnswerKind::information, kInformationAnswerBytes};
  }
  if (std::holds_alternative<rigcmd::GetPowerstat>(command)) {
    return KenwoodQuestion{"PS;", RadioAnswerKind::power, kPowerAnswerBytes};
  }
  return std::nullopt;
}

RigResult kenwoodResult(const RigCommand& command, Vfo clientVfo, const RadioQuestions::Result& result) {
  if (result.end != RadioQuestions::End::answered) return errorOf(result.end);
  const RadioAnswer& a = result.answer;
  if (std::holds_alternative<rigcmd::GetFreq>(command)) return rigans::Frequency{a.frequencyHz};
  if (std::holds_alternative<rigcmd::GetMode>(command)) {
    const auto mode = modeOfKenwoodDigit(a.mode);
    if (!mode) return RigError::Protocol;
    // MD tells no passband; 0 is the protocol's "the radio's own for this mode".
    return rigans::Mode{*mode, 0};
  }
  if (std::holds_alternative<rigcmd::GetPtt>(command)) return rigans::Ptt{a.transmitting};
  if (std::holds_alternative<rigcmd::GetSplitVfo>(command)) {
    const std::string_view text = a.text();
    const bool split = text.size() > kInformationSplitAt && text[kInformationSplitAt] == '1';
    Vfo receive = clientVfo;
    if (text.size() > kInformationVfoAt && (text[kInformationVfoAt] == '0' || text[kInformationVfoAt] == '1')) {
      receive = text[kInformationVfoAt] == '0' ? Vfo::A : Vfo::B;
    }
    return rigans::Split{split, split ? otherVfo(receive) : clientVfo};
  }
  if (std::holds_alternative<rigcmd::GetPowerstat>(command)) return rigans::Power{a.powerOn};
  // A setting: the radio answered the query that follows it, so it took the commands before.
  return rigans::Done{};
}

}  // namespace tavilo
