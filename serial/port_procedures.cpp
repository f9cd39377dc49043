// Choosing, configuring and opening the port: every step runs, a failed one is recorded and skipped.
#include <string>

#include "mainwindow/form.h"
#include "serial/failure_flag.h"
#include "serial/port_messages.h"
#include "settings/keys.h"

namespace tavilo {

void Form::portSelectionChanged() {
  FailureFlag flag;
  if (flag.test(comport_.portOpen(), true)) {
    // The host's "RX;" will go to the new port: the radio on this one would stay on the air.
    releaseTransmitter();
    flag.step(comport_.setPortOpen(false));
  }
  flag.step(comport_.setCommPort(static_cast<std::int16_t>(control(ControlId::Combo1).listIndex + 1)));
  if (const auto port = flag.read(comport_.commPort()))
    flag.step(saveSetting(kComPortKey, std::to_string(*port)));
  flag.step(comport_.setPortOpen(true));
  if (flag.failed()) window_.messageBox(kComPortError);
}

void Form::settingsTextChanged() {
  // Silent whatever fails: intermediate text while typing is saved all the same and checked on leaving.
  FailureFlag flag;
  const std::string& text = control(ControlId::Text1).text;
  if (flag.test(comport_.portOpen(), true)) {
    // Under new line settings the radio may not understand the host's "RX;" any more.
    releaseTransmitter();
    flag.step(comport_.setPortOpen(false));
  }
  flag.step(comport_.setSettings(text));
  flag.step(saveSetting(kSettingsKey, text));
  flag.step(comport_.setPortOpen(true));
}

void Form::settingsFieldLeft() {
  FailureFlag flag;
  if (flag.test(comport_.portOpen(), true)) flag.step(comport_.setPortOpen(false));
  if (const auto stored =
          flag.read(store_.read(kApplication, kSettingsKey.section, kSettingsKey.key, kSettingsDefaultOnLeave)))
    flag.step(comport_.setSettings(*stored));
  if (flag.failed()) window_.messageBox(kInvalidComportSettings);
  if (flag.test(comport_.portOpen(), false)) (void)comport_.setPortOpen(true);
}

}  // namespace tavilo
