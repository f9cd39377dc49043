// Choosing, configuring and opening the port: every step runs, a failed one is recorded and skipped.
#include <string>
#include <utility>

#include "common/failure_flag.h"
#include "mainwindow/form.h"
#include "serial/open_failure.h"
#include "serial/port_messages.h"
#include "settings/keys.h"
#include "settings/stored_values.h"

namespace tavilo {
namespace {

// A raised modem line keys a radio or interface set for PTT on it with the lamp green: the tooltip
// says so for as long as the open port holds it up.
std::string raisedLinesNote(bool dtr, bool rts) {
  std::string note;
  for (const auto& [raised, line] : {std::pair{dtr, "DTR"}, std::pair{rts, "RTS"}}) {
    if (!raised) continue;
    if (!note.empty()) note += '\n';
    note += line;
    note += " high: the line is raised, and keys radios and interfaces set for PTT on ";
    note += line;
  }
  return note;
}

}  // namespace

void Form::portSelectionChanged() {
  stopRadioTest(kLineChanged);
  FailureFlag flag;
  if (flag.test(comport_.portOpen(), true)) {
    // The host's "RX;" will go to the new port: the radio on this one would stay on the air.
    releaseTransmitter();
    flag.step(closePort());
  }
  flag.step(comport_.setCommPort(static_cast<std::int16_t>(control(ControlId::Combo1).listIndex + 1)));
  if (const auto port = flag.read(comport_.commPort()))
    flag.step(saveSetting(kComPortKey, std::to_string(*port)));
  flag.step(openPort());
  if (flag.failed()) window_.messageBox(kComPortError);
}

void Form::settingsTextChanged() {
  // Silent whatever fails: intermediate text while typing is saved all the same and checked on leaving.
  stopRadioTest(kLineChanged);
  FailureFlag flag;
  const std::string& text = control(ControlId::Text1).text;
  if (flag.test(comport_.portOpen(), true)) {
    // Under new line settings the radio may not understand the host's "RX;" any more.
    releaseTransmitter();
    flag.step(closePort());
  }
  flag.step(comport_.setSettings(text));
  flag.step(saveSetting(kSettingsKey, text));
  flag.step(openPort());
}

void Form::settingsFieldLeft() {
  stopRadioTest(kLineChanged);
  FailureFlag flag;
  if (flag.test(comport_.portOpen(), true)) {
    // The stored text may not be the settings in force (the store refused a keystroke's save, or the
    // file was edited meanwhile), and a port that does not close is reconfigured: a keyed radio goes
    // back to receive while it still reads the line.
    releaseTransmitter();
    flag.step(closePort());
  }
  if (const auto stored = flag.read(readSetting(kSettingsKey, kSettingsDefaultOnLeave)))
    flag.step(comport_.setSettings(*stored));
  // The port is open again before the box is shown: the host's requests, served while the box waits,
  // must reach the radio. A failure here shows nothing and does not count for the box.
  const std::optional<bool> open = comport_.portOpen();
  if (!open || !*open) (void)openPort();
  if (flag.failed()) window_.messageBox(kInvalidComportSettings);
}

bool Form::openPort() {
  // Read at every open, so a value changed in the store applies at the next change of port or settings.
  const auto raised = [&](const SettingKey& k) { return storedOn(readSetting(k, k.startUpDefault)); };
  const bool dtr = raised(kDtrKey);
  const bool rts = raised(kRtsKey);
  (void)comport_.setDtrEnable(dtr);
  (void)comport_.setRtsEnable(rts);
  const bool opened = comport_.setPortOpen(true);
  keepReleaseReady();
  showWindowIcon();
  std::string linesNote = opened ? raisedLinesNote(dtr, rts) : std::string();
  const bool linesChanged = linesNote != linesNote_;
  linesNote_ = std::move(linesNote);
  // Why it failed, where the operator looks, and gone once it opens: also the only word of a failure
  // when the procedure shows no box.
  std::string note;
  if (const auto failure = comport_.openFailure()) {
    note = openFailureNote(comport_.commPort().value_or(0), *failure, comport_.settingsText());
  }
  if (note != portNote_) {
    portNote_ = std::move(note);
    if (!portNote_.empty()) window_.reportProblem(portNote_);
    showNotes();
  } else if (linesChanged) {
    showNotes();
  }
  return opened;
}

}  // namespace tavilo
