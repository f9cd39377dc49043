// The start-up sequence: fourteen steps while the window exists but is not yet shown. A failed step
// is skipped and the next one runs; the sequence itself reports nothing.
#include "mainwindow/form.h"
#include "ptt/host_message.h"
#include "serial/failure_flag.h"
#include "settings/keys.h"
#include "settings/stored_values.h"

namespace tavilo {

void Form::load() {
  FailureFlag flag;
  const auto stored = [&](const SettingKey& k) {
    return flag.read(store_.read(kApplication, k.section, k.key, k.startUpDefault));
  };

  // 1-2: from here on the host's messages are served.
  if (const auto id = flag.read(hook_.registerMessage(kHostMessageName))) msgId_ = *id;
  flag.step(hook_.hookWindow());

  // 3: a new text runs the settings procedure, which applies, stores and opens.
  if (const auto text = stored(kSettingsKey)) flag.step(setText1(*text));

  // 4: a new selection runs the port procedure, which may say "Com port error".
  if (const auto text = stored(kComPortKey)) {
    const auto position = portListPosition(*text);
    flag.step(position && setListIndex(*position));
  }

  // 5-6
  if (const auto text = stored(kMinKey)) {
    const auto value = checkBoxValue(*text);
    flag.step(value && setCheckValue(ControlId::Check1, *value));
  }
  if (control(ControlId::Check1).value != 0) flag.step(window_.setMinimized());

  // 7-8
  if (const auto text = stored(kTopKey)) {
    const auto value = checkBoxValue(*text);
    flag.step(value && setCheckValue(ControlId::Check2, *value));
  }
  flag.step(setTopmost());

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
}

}  // namespace tavilo
