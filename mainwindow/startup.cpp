// The start-up sequence: fourteen steps while the window exists but is not yet shown. A failed step
// is skipped and the next one runs; the sequence itself reports nothing.
#include <string>

#include "common/failure_flag.h"
#include "mainwindow/form.h"
#include "ptt/host_message.h"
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

  // 1-2: from here on the host's messages are served.
  if (const auto id = flag.read(hook_.registerMessage(kHostMessageName))) msgId_ = *id;
  flag.step(hook_.hookWindow());

  // 3: a new text runs the settings procedure, which applies, stores and opens.
  flag.step(setText1(stored(kSettingsKey)));

  // 4: a new selection runs the port procedure, which may say "Com port error".
  const auto position = portListPosition(stored(kComPortKey));
  flag.step(position && setListIndex(*position));

  // 5-6
  const auto minimized = checkBoxValue(stored(kMinKey));
  flag.step(minimized && setCheckValue(ControlId::Check1, *minimized));
  // A ticked or greyed box: the window appears minimized once the front end shows it, after start-up.
  startMinimized_ = control(ControlId::Check1).value != 0;

  // 7-8
  const auto topmost = checkBoxValue(stored(kTopKey));
  flag.step(topmost && setCheckValue(ControlId::Check2, *topmost));
  flag.step(applyTopmost());
  standIn_.end();

  // 9-10: the front end reports the widths of the normal state, also when the window will appear minimized.
  const auto outer = flag.read(window_.outerWidth());
  const auto client = flag.read(window_.clientWidth());
  if (outer && client) frameWidth_ = *outer - *client;
  flag.step(window_.setOuterWidth(compactWidth()));

  // 11-14: the click target onto the lamp's box, one edge at a time.
  const Box& lamp = control(ControlId::Shape1).box;
  Box& target = state(ControlId::Label3).box;
  for (int Box::*edge : {&Box::left, &Box::top, &Box::width, &Box::height}) {
    target.*edge = lamp.*edge;
    window_.setControlBox(ControlId::Label3, target);
  }

  // Beyond the fourteen steps: the menu's choices. A time-out that does not read as one the menu
  // offers is off, and stays as it was stored.
  timeoutMinutes_ = transmitTimeoutMinutes(readSetting(kTxTimeoutKey, kTxTimeoutKey.startUpDefault));
  showMenuChecks();
}

std::optional<std::string> Form::readSetting(const SettingKey& key, std::string_view fallback) {
  return withinLongestStoredValue(store_.read(kApplication, key.section, key.key, fallback));
}

bool Form::saveSetting(const SettingKey& key, std::string_view value) {
  if (standIn_.keepsStored(key)) return true;
  return store_.save(kApplication, key.section, key.key, value);
}

}  // namespace tavilo
