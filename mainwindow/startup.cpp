// The start-up sequence, while the window exists but is not yet shown: the host link, the stored
// settings into the controls (each change running its handler), the widths, the lamp's click target.
// A failed step is skipped and the next one runs; the sequence itself reports nothing.
#include <string>
#include <utility>

#include "common/failure_flag.h"
#include "mainwindow/form.h"
#include "ptt/host_message.h"
#include "ptt/lamp.h"
#include "settings/keys.h"
#include "settings/stored_values.h"

namespace tavilo {

void Form::load() {
  FailureFlag flag;
  // A store that cannot be read counts as an empty one: the port still opens with the defaults, or
  // "Com port error" says why not, instead of the program starting silently with no port at all.
  // The default is applied, not saved over what could not be read (see StandIn).
  const auto stored = [&](const SettingKey& k) {
    return standIn_.valueOf(k, flag.read(readSetting(k, k.startUpDefault)));
  };

  // The stored time-out first, before anything can serve a request: a request served while a box of
  // start-up is open keys the radio like any other, and its count must run. A time-out that does not
  // read as one the menu offers is off, and stays as it was stored.
  const int minutes = transmitTimeoutMinutes(readSetting(kTxTimeoutKey, kTxTimeoutKey.startUpDefault));
  timeout_.choose(minutes, lamp_ == kLampRed);
  // So too "Confirm with the radio": a request served under a box of start-up is confirmed as any other.
  confirm_ = storedOn(readSetting(kConfirmKey, kConfirmKey.startUpDefault));

  // The host's message gets its number and the window its hook: from here on the host is served, also
  // while a box that start-up shows is open.
  if (const auto id = flag.read(hook_.registerMessage(kHostMessageName))) msgId_ = *id;
  flag.step(hook_.hookWindow());

  // The stored line settings into the field: a new text runs the settings procedure, which applies,
  // stores and opens.
  flag.step(setText1(stored(kSettingsKey)));

  // The stored port into the list: a new selection runs the port procedure, which may say "Com port
  // error".
  const auto position = portListPosition(stored(kComPortKey));
  flag.step(position && setListIndex(*position));

  // "Run Minimized" as stored, where the box takes the value.
  const auto minimized = checkBoxValue(stored(kMinKey));
  flag.step(minimized && setCheckValue(ControlId::Check1, *minimized));
  // A ticked or greyed box: the window appears minimized once the front end shows it, after start-up.
  startMinimized_ = control(ControlId::Check1).value != 0;

  // "Top" as stored, where the box takes the value; the window stacks as the box then says.
  const auto topmost = checkBoxValue(stored(kTopKey));
  flag.step(topmost && setCheckValue(ControlId::Check2, *topmost));
  flag.step(applyTopmost());
  standIn_.end();

  // The frame's width, from the widths of the normal state (the front end reports those also when the
  // window will appear minimized), and the window as narrow as the closed panel.
  const auto outer = flag.read(window_.outerWidth());
  const auto client = flag.read(window_.clientWidth());
  if (outer && client) frameWidth_ = *outer - *client;
  flag.step(window_.setOuterWidth(compactWidth()));

  // The click target over the lamp, one edge at a time: the window is told of each.
  const Box& lamp = control(ControlId::Shape1).box;
  Box& target = state(ControlId::Label3).box;
  for (int Box::*edge : {&Box::left, &Box::top, &Box::width, &Box::height}) {
    target.*edge = lamp.*edge;
    window_.setControlBox(ControlId::Label3, target);
  }

  // The radio-sharing port, once the line is as stored: off unless a port is stored, and then nothing
  // is opened at all.
  sharePort_ = sharingPort(readSetting(kRigctlPortKey, kRigctlPortKey.startUpDefault));
  if (sharePort_) applySharing();

  // The window's icon as start-up left the port, told also when no procedure opened it; then the menu's
  // check marks.
  showWindowIcon();
  showMenuChecks();
}

std::optional<std::string> Form::readSetting(const SettingKey& key, std::string_view fallback) {
  return withinLongestStoredValue(store_.read(kApplication, key.section, key.key, fallback));
}

bool Form::saveSetting(const SettingKey& key, std::string_view value) {
  if (standIn_.keepsStored(key)) return true;
  const bool saved = store_.save(kApplication, key.section, key.key, value);
  // Where the operator looks, and once on the problem line for each new reason; the procedure that
  // saved goes on as after any failed step.
  std::string note;
  if (!saved) {
    const std::string why = store_.whyNotSaved();
    note = why.empty() ? std::string("Settings not saved") : "Settings not saved: " + why;
  }
  if (note != saveNote_) {
    saveNote_ = std::move(note);
    if (!saveNote_.empty()) window_.reportProblem(saveNote_);
    showNotes();
  }
  return saved;
}

}  // namespace tavilo
