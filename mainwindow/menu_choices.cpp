// The window's menu: the transmit time-out, the modem lines and About (what the program asks the radio
// is in radio_menu.cpp).
#include <string>

#include "common/failure_flag.h"
#include "mainwindow/form.h"
#include "mainwindow/version.h"
#include "ptt/lamp.h"
#include "serial/port_messages.h"
#include "settings/keys.h"
#include "settings/stored_values.h"

namespace tavilo {
namespace {

// On a radio or an interface set for PTT by the line, a raised line is a keyed transmitter: the lamp
// stays green and the time-out does not see it.
std::string raiseLineQuestion(std::string_view line) {
  std::string question;
  for (const std::string_view part : {std::string_view("Raising "), line,
                                      std::string_view(" keys radios and interfaces set for PTT on "), line,
                                      std::string_view(". Raise it?")}) {
    question += part;
  }
  return question;
}

}  // namespace

void Form::menuChosen(MenuItem item) {
  if (!settleFocus()) return;
  const MenuEntry& entry = menuEntry(item);
  if (isTimeoutItem(item)) {
    // In force at once, whether or not the store takes it.
    (void)saveSetting(kTxTimeoutKey, std::to_string(entry.timeoutMinutes));
    timeout_.choose(entry.timeoutMinutes, lamp_ == kLampRed);
    showMenuChecks();
  } else if (item == MenuItem::dtrHigh) {
    toggleModemLine(kDtrKey);
  } else if (item == MenuItem::rtsHigh) {
    toggleModemLine(kRtsKey);
  } else if (item == MenuItem::testRadio) {
    testRadio();
  } else if (item == MenuItem::confirmRadio) {
    toggleConfirm();
  } else if (item == MenuItem::shareRadio) {
    toggleSharing();
  } else if (item == MenuItem::about) {
    window_.messageBox(aboutText(kCaption));
  }
}

void Form::toggleModemLine(const SettingKey& key) {
  const bool raised = storedOn(readSetting(key, key.startUpDefault));
  // Raising a line is the operator's knowing choice, asked first; lowering it never asks. The host is
  // served while the question is open, and the program may have been told to end meanwhile.
  if (!raised && (!window_.askYesNo(raiseLineQuestion(key.key)) || ended_)) return;
  // As choosing a port does: a keyed radio goes back to receive before its line changes, the port
  // opens again, and "Com port error" says when a step failed.
  stopRadioTest(kLineChanged);
  FailureFlag flag;
  flag.step(saveSetting(key, raised ? "0" : "1"));
  if (flag.test(comport_.portOpen(), true)) {
    releaseTransmitter();
    flag.step(closePort());
  }
  flag.step(openPort());
  showMenuChecks();
  if (flag.failed()) window_.messageBox(kComPortError);
}

void Form::showMenuChecks() {
  for (const MenuEntry& item : kMenu) {
    if (isTimeoutItem(item.id)) window_.setMenuChecked(item.id, item.timeoutMinutes == timeout_.minutes());
  }
  window_.setMenuChecked(MenuItem::dtrHigh, storedOn(readSetting(kDtrKey, kDtrKey.startUpDefault)));
  window_.setMenuChecked(MenuItem::rtsHigh, storedOn(readSetting(kRtsKey, kRtsKey.startUpDefault)));
  window_.setMenuChecked(MenuItem::confirmRadio, confirm_);
  window_.setMenuChecked(MenuItem::shareRadio, sharePort_.has_value());
}

}  // namespace tavilo
