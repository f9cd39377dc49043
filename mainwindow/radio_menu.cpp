// What the program asks the radio from the window's menu: "Confirm with the radio".
#include <string>
#include <utility>
#include <variant>

#include "mainwindow/form.h"
#include "ptt/radio_commands.h"
#include "serial/line_settings.h"
#include "settings/keys.h"

namespace tavilo {
namespace {

// "IF;" and its status line, 37 bytes and ';'.
constexpr std::size_t kQueryBytes = 3;
constexpr std::size_t kStatusBytes = kInformationLength + 1;

constexpr std::string_view kNoAnswer = "The radio did not answer";
constexpr std::string_view kStillTransmitting = "The radio is still transmitting";
constexpr std::string_view kNotTransmitting = "The radio is not transmitting";

std::uint32_t baudOf(const Comport& comport) {
  const auto parsed = parseLineSettings(comport.settingsText());
  const auto* settings = std::get_if<LineSettings>(&parsed);
  return settings != nullptr ? settings->baud : 0;
}

}  // namespace

void Form::toggleConfirm() {
  // In force at once, whether or not the store takes it.
  confirm_ = !confirm_;
  (void)saveSetting(kConfirmKey, confirm_ ? "1" : "0");
  if (!confirm_) {
    questions_.withdraw(std::exchange(confirmTicket_, 0));
    setConfirmNote({});
  }
  showMenuChecks();
}

void Form::confirm(bool transmit, bool again) {
  // The query of an earlier command is moot: its answer says nothing of this one. On the line, it keeps
  // the line until its answer or its time, and the newest query follows it; so a flood of requests
  // leaves one query on the line and one waiting, never a backlog.
  questions_.withdraw(std::exchange(confirmTicket_, 0));
  const RadioQuestions::Question query{"IF;", RadioAnswerKind::information,
                                       answerTimeLimit(baudOf(comport_), kQueryBytes, kStatusBytes)};
  confirmTicket_ = questions_.ask(query, [this, transmit, again](const RadioQuestions::Result& result) {
    confirmed(transmit, again, result);
  });
}

void Form::confirmed(bool transmit, bool again, const RadioQuestions::Result& result) {
  confirmTicket_ = 0;
  using End = RadioQuestions::End;
  switch (result.end) {
    case End::moot:
    case End::notSent:
      // A newer command took its place, the line changed, or the query did not go out: nothing is known.
      return;
    case End::timedOut:
    case End::refused:
      setConfirmNote(std::string(kNoAnswer));
      return;
    case End::answered:
      break;
  }
  if (result.answer.transmitting == transmit) {
    setConfirmNote({});
  } else if (transmit) {
    // Never "TX;" on the radio's word alone: the operator decides whether to transmit.
    setConfirmNote(std::string(kNotTransmitting));
  } else if (!again && comport_.setOutput(kReceiveCommand)) {
    // Still on the air after "RX;": told once more, and asked once more.
    confirm(false, true);
  } else {
    setConfirmNote(std::string(kStillTransmitting));
  }
}

void Form::setConfirmNote(std::string note) {
  if (note == confirmNote_) return;
  confirmNote_ = std::move(note);
  // The lamp keeps showing what was sent; the icon and the tooltip say the radio does otherwise.
  window_.setUnconfirmed(!confirmNote_.empty());
  showNotes();
}

}  // namespace tavilo
