// The PTT request handler and the manual toggle on the lamp.
#include <string>

#include "mainwindow/form.h"
#include "ptt/lamp.h"

namespace tavilo {
namespace {

// A failed write must not stop the host, which waits for the window to handle its message, so it
// is shown where the operator looks, on the lamp's tooltip, and not in a modal box.
std::string unsentNote(std::string_view command) {
  std::string note(kLampToolTip);
  note += "\nLast command \"";
  note += command;
  note += "\" was not sent: the serial port is closed or not answering";
  return note;
}

}  // namespace

void Form::ptt(const std::int32_t& function, const std::int32_t& state) {
  if (ended_) return;
  serve(function, state);
}

void Form::serve(std::int32_t function, std::int32_t state) {
  if (function != 0) return;
  std::string_view command;
  Colour colour = 0;
  if (state == 0) {
    command = kReceiveCommand;
    colour = kLampGreen;
  } else if (state == 1) {
    command = kTransmitCommand;
    colour = kLampRed;
  } else {
    return;
  }
  const bool sent = comport_.setOutput(command);
  // The lamp shows what the radio was last told in full. A write that failed part-way leaves that as
  // it was, except that the ';' closing an earlier fragment can complete the command it came from.
  const std::string_view told = comport_.lastWholeCommand();
  if (sent) {
    setLamp(colour);
  } else if (told == kTransmitCommand) {
    setLamp(kLampRed);
  } else if (told == kReceiveCommand) {
    setLamp(kLampGreen);
  }
  if (!sent) {
    window_.setToolTip(ControlId::Label3, unsentNote(command));
    lastWriteFailed_ = true;
  } else if (lastWriteFailed_) {
    window_.setToolTip(ControlId::Label3, kLampToolTip);
    lastWriteFailed_ = false;
  }
}

void Form::releaseTransmitter() {
  if (lamp_ == kLampRed) serve(0, 0);
}

void Form::lampClicked() {
  if (!settleFocus()) return;
  const std::int32_t function = 0;
  const std::int32_t state = lamp_ == kLampRed ? 0 : 1;
  ptt(function, state);
}

}  // namespace tavilo
