// What the program asks the radio from the window's menu: "Test the radio" and "Confirm with the radio".
#include <chrono>
#include <string>
#include <utility>

#include "mainwindow/form.h"
#include "ptt/lamp.h"
#include "ptt/radio_commands.h"
#include "serial/radio_models.h"
#include "settings/keys.h"

namespace tavilo {
namespace {

// "IF;" and its status line, 37 bytes and ';'.
constexpr std::size_t kQueryBytes = 3;
constexpr std::size_t kStatusBytes = kInformationLength + 1;

constexpr std::string_view kNoAnswer = "The radio did not answer";
constexpr std::string_view kStillTransmitting = "The radio is still transmitting";
constexpr std::string_view kNotTransmitting = "The radio is not transmitting";

constexpr std::string_view kTestWhileTransmitting =
    "The radio is transmitting. Test the radio runs only while it receives.";

// "TS-590SG answered on /dev/ttyUSB0 at 9600,n,8,1"
std::string answered(const RadioProbe::Report& report, std::string_view device) {
  return describeRadioModel(report.model) + " answered on " + std::string(device) + " at " + report.answeredAt;
}

std::string firmwareLine(const RadioProbe::Report& report) {
  return report.firmware.empty() ? std::string() : "\nFirmware: " + report.firmware;
}

std::string nothingAnswered(std::string_view device, std::int16_t port, const RadioProbe::Report& report) {
  std::string text = "Nothing answered \"ID;\" on " + std::string(device) + " at " + report.inForce +
                     ", nor at the other speeds a Kenwood offers (4800 to 115200 baud).\n\nCheck:";
  text += "\n- the cable between the computer and the radio";
  text += "\n- that COM" + std::to_string(port) + " is the port the radio is connected to";
  text += "\n- the radio's COM port speed, in its menu";
  text += "\n- that the radio is switched on";
  return text;
}

}  // namespace

void Form::testRadio() {
  // The test moves the line to other speeds, where a release ("RX;" at a crash) would not reach a
  // keyed radio: a radio that said it still transmits counts as keyed, whatever the lamp shows.
  if (lamp_ == kLampRed || radioStillTransmits_) {
    window_.messageBox(kTestWhileTransmitting);
    return;
  }
  if (probe_.running()) return;
  const std::optional<bool> open = comport_.portOpen();
  if (!open || !*open) {
    std::string text = comport_.deviceName() + " is not open: Test the radio has no line to ask on.";
    if (!portNote_.empty()) text += "\n" + portNote_;
    window_.messageBox(text);
    return;
  }
  radioTestDevice_ = comport_.deviceName();
  radioTestStop_.clear();
  probe_.start([this](const RadioProbe::Report& report) { radioTestEnded(report); });
}

void Form::stopRadioTest(std::string_view why) {
  if (!probe_.running()) return;
  radioTestStop_ = why;
  probe_.stop();
}

void Form::radioTestEnded(const RadioProbe::Report& report) {
  if (report.outcome == RadioProbe::Outcome::stopped) {
    radioTestNote_ = "Test the radio stopped: " + radioTestStop_;
    showNotes();
    return;
  }
  // The box waits until the read that brought the last answer is over: a modal box inside it would hold
  // the read, and every answer after it, until the box closed.
  radioTestReport_ = report;
  window_.startTimer(TimerId::radioTestReport, std::chrono::milliseconds(0));
}

void Form::showRadioTestReport() {
  if (!radioTestReport_) return;
  const RadioProbe::Report report = *std::exchange(radioTestReport_, std::nullopt);
  const std::string& device = radioTestDevice_;
  using Outcome = RadioProbe::Outcome;
  switch (report.outcome) {
    case Outcome::found:
      radioTestNote_ = answered(report, device);
      showNotes();
      window_.messageBox(radioTestNote_ + "." + firmwareLine(report));
      return;
    case Outcome::foundElsewhere: {
      radioTestNote_ = answered(report, device) + ", not at " + report.inForce;
      showNotes();
      const std::string question = "Nothing answered at " + report.inForce + ", but " + answered(report, device) +
                                   "." + firmwareLine(report) + "\n\nUse " + report.answeredAt + " from now on?";
      // The line is back at the settings in force meanwhile: the host's requests, served while the box
      // waits, go out as they did before the test.
      if (!window_.askYesNo(question) || ended_) return;
      // As typing them into the settings field would: the field shows them, and the settings procedure
      // applies, stores and opens.
      (void)setText1(report.answeredAt);
      radioTestNote_ = answered(report, device);
      showNotes();
      return;
    }
    case Outcome::nothing:
      radioTestNote_ = "Nothing answered on " + device + " at any speed a Kenwood offers";
      showNotes();
      window_.messageBox(nothingAnswered(device, comport_.commPort().value_or(0), report));
      return;
    case Outcome::stopped:
      return;
  }
}

void Form::toggleConfirm() {
  // In force at once, whether or not the store takes it.
  confirm_ = !confirm_;
  (void)saveSetting(kConfirmKey, confirm_ ? "1" : "0");
  if (!confirm_) {
    questions_.withdraw(std::exchange(confirmTicket_, 0));
    // Nothing asks the radio any more: what it said last no longer stands.
    radioStillTransmits_ = false;
    keepReleaseReady();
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
                                       answerTimeLimit(comport_, kQueryBytes, kStatusBytes)};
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
  radioStillTransmits_ = false;
  if (result.answer.transmitting == transmit) {
    setConfirmNote({});
  } else if (transmit) {
    // Never "TX;" on the radio's word alone: the operator decides whether to transmit.
    setConfirmNote(std::string(kNotTransmitting));
  } else if (!again && comport_.setOutput(kReceiveCommand)) {
    // Still on the air after "RX;": told once more, and asked once more.
    confirm(false, true);
  } else {
    radioStillTransmits_ = true;
    setConfirmNote(std::string(kStillTransmitting));
  }
  keepReleaseReady();
}

void Form::setConfirmNote(std::string note) {
  if (note == confirmNote_) return;
  confirmNote_ = std::move(note);
  // The lamp keeps showing what was sent; the icon and the tooltip say the radio does otherwise.
  showWindowIcon();
  showNotes();
}

}  // namespace tavilo
