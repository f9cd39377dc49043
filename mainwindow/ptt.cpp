// The PTT request handler and the manual toggle on the lamp.
#include <string>
#include <utility>

#include "mainwindow/form.h"
#include "ptt/lamp.h"
#include "ptt/radio_commands.h"

namespace tavilo {
namespace {

// A failed write must not stop the host, which waits for the window to handle its message, so it
// is shown where the operator looks, on the lamp's tooltip, and not in a modal box.
std::string unsentNote(std::string_view command) {
  std::string note = "Last command \"";
  note += command;
  note += "\" was not sent: the serial port is closed or not answering";
  return note;
}

}  // namespace

void Form::ptt(const std::int32_t& function, const std::int32_t& state) {
  if (ended_ || function != 0) return;
  (void)serve(state);
}

bool Form::serve(std::int32_t state, const Requester& requester) {
  std::string_view command;
  Colour colour = 0;
  if (state == 0) {
    command = kReceiveCommand;
    colour = kLampGreen;
  } else if (state == 1) {
    command = kTransmitCommand;
    colour = kLampRed;
  } else {
    return false;
  }
  // A request goes first: a test of the radio gives way, with the line back at the settings in force.
  stopRadioTest("a request to transmit or receive came first");
  const bool sent = comport_.setOutput(command);
  // The lamp shows what the radio was last told in full. A write that failed, also part-way, leaves it
  // as it was: the closing of a fragment never completes a command (see SerialControl).
  const bool turned = sent && setLamp(colour);
  // The last transmit request wins, from whichever source: its requester keys the radio now.
  if (sent && state == 1 && lamp_ == kLampRed) keyer_ = requester;
  // The command went first; the radio is asked about it after (Confirm with the radio).
  if (confirm_) {
    if (sent && !ended_) {
      confirm(state == 1, false);
    } else {
      questions_.withdraw(std::exchange(confirmTicket_, 0));
    }
  }
  // Every transmit request starts the time-out again: a host that keeps asking keeps the radio keyed.
  // A lamp this request turned red has just started it.
  if (state == 1 && lamp_ == kLampRed && !turned) timeout_.startAgain();
  keepReleaseReady();
  // The notes change only when something went wrong or came right: the usual request writes no text.
  const bool clearedTimeoutNote = state == 1 && timeout_.clearNote();
  const bool droppedPortToldAgain = sent && droppedPort_ != 0 && comport_.commPort() == droppedPort_;
  if (!sent || !unsentNote_.empty() || clearedTimeoutNote || droppedPortToldAgain) {
    unsentNote_ = sent ? std::string() : unsentNote(command);
    if (droppedPortToldAgain) {
      droppedNote_.clear();
      droppedPort_ = 0;
    }
    showNotes();
  }
  showKeyer();
  return sent;
}

void Form::transmitTimeoutElapsed() {
  if (timeout_.minutes() == 0 || lamp_ != kLampRed) return;
  // As a receive request does. A line that does not take it is tried again after another period.
  serve(0);
  if (lamp_ == kLampRed) {
    timeout_.startAgain();
    return;
  }
  timeout_.noteRanOut(window_.timeOfDay());
  showNotes();
}

void Form::showNotes() {
  std::string tip(kLampToolTip);
  const std::string* const notes[] = {&keyerNote_,   &portNote_,     &linesNote_,    &unsentNote_,
                                      &droppedNote_, &timeout_.note(), &saveNote_,   &confirmNote_,
                                      &radioTestNote_, &shareNote_};
  for (const std::string* note : notes) {
    if (note->empty()) continue;
    tip += '\n';
    tip += *note;
  }
  window_.setToolTip(ControlId::Label3, tip);
}

void Form::releaseTransmitter() {
  if (lamp_ == kLampRed || radioStillTransmits_) serve(0);
}

bool Form::closePort() {
  const bool closed = comport_.setPortOpen(false);
  if (comport_.takeCloseDrop()) {
    // Bytes still queued were dropped: the radio may not have had the last commands, and what the
    // operator must assume of a radio whose last command is not known is that it transmits.
    const bool receives = comport_.lastWholeCommand() == kReceiveCommand;
    setLamp(receives ? kLampGreen : kLampRed);
    const std::int16_t port = comport_.commPort().value_or(0);
    droppedPort_ = port;
    droppedNote_ = "A command to COM" + std::to_string(port) + " was dropped as the port closed";
    if (!receives) droppedNote_ += ": its radio may still be transmitting";
    showNotes();
  }
  keepReleaseReady();
  showWindowIcon();
  return closed;
}

void Form::lampClicked() {
  if (!settleFocus()) return;
  (void)serve(lamp_ == kLampRed ? 0 : 1, {Requester::Kind::click, 0, {}});
}

}  // namespace tavilo
