// The main window's behaviour: every handler, the start-up sequence and the one public operation `ptt`,
// defined by concern in form.cpp, ptt.cpp, port_procedures.cpp, window_options.cpp, menu_choices.cpp
// and startup.cpp. Front ends forward the user's gestures and the host's messages here (as
// WindowEvents) and draw what the core sets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mainwindow/layout.h"
#include "mainwindow/transmit_timeout.h"
#include "mainwindow/window.h"
#include "mainwindow/window_events.h"
#include "ptt/message_hook.h"
#include "serial/comport.h"
#include "serial/emergency_release.h"
#include "settings/keys.h"
#include "settings/settings_store.h"
#include "settings/stand_in.h"

namespace tavilo {

struct ControlState {
  std::string text;
  bool enabled = false;
  std::int16_t value = 0;  // check boxes
  int listIndex = -1;      // Combo1; -1: nothing selected
  Box box;
};

class Form final : public WindowEvents {
 public:
  // `minute`: how long a minute of the transmit time-out lasts (see minuteLength).
  Form(Comport& comport, SettingsStore& store, Window& window, MessageHook& hook,
       std::chrono::milliseconds minute = minuteOfThisProcess());
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // The start-up sequence, while the window exists but is not yet shown.
  void load();

  // Writes the command for a request, then sets the lamp. Function 0: state 1 transmit, 0 receive.
  // Once the end is announced, nothing more is served.
  void ptt(const std::int32_t& function, const std::int32_t& state);

  // What the front ends and the message hook forward (see WindowEvents and MessageReceiver).
  bool windowMessage(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) override;
  void lampClicked() override;
  void portChosen(int listIndex) override;
  void settingsTyped(std::string_view text) override;
  void panelButtonClicked() override;
  void checkBoxClicked(ControlId id) override;
  void textFocusLost() override;
  void focusChangeComplete() override;
  void menuChosen(MenuItem item) override;
  void timeoutElapsed() override;
  void closing() override;
  bool takeStartMinimized() override;
  std::optional<ControlId> focusTargetOfLabel(ControlId label) const override;

  bool ended() const { return ended_; }
  const ControlState& control(ControlId id) const { return controls_[index(id)]; }
  Colour lampColour() const { return lamp_; }
  std::uint32_t msgId() const { return msgId_; }
  // What a last-resort handler writes to the open line to release the radio (see EmergencyRelease).
  const EmergencyRelease& emergencyRelease() const { return emergencyRelease_; }
  Twips frameWidth() const { return frameWidth_; }

 private:
  static constexpr std::size_t index(ControlId id) { return static_cast<std::size_t>(id); }
  ControlState& state(ControlId id) { return controls_[index(id)]; }

  // A value the core sets in a control: the control's change handler runs when the value really
  // changes, as for the user's change. False when the control does not take the value.
  bool setText1(std::string_view text);
  bool setListIndex(int listIndex);
  bool setCheckValue(ControlId id, int value);
  void setEnabled(ControlId id, bool enabled);
  // True when the colour changed.
  bool setLamp(Colour colour);
  // The request handler without the guard of the end, for the release that the end itself sends.
  void serve(std::int32_t function, std::int32_t state);
  // Runs a focus loss that is still waiting; true when the gesture that comes after it may go on.
  bool settleFocus();
  // Before the port closes, is reconfigured or reopens under a keyed transmitter, or before the end:
  // afterwards nothing the host sends could reach that radio in a form it knows.
  void releaseTransmitter();
  // Closes the port. When the close had to drop bytes, the lamp shows what that port's radio is known
  // to have had in full, or transmit when that is not known, and the tooltip says so.
  bool closePort();
  // Keeps the last-resort handler's bytes what releaseTransmitter() would write now.
  void keepReleaseReady();

  // Saves a value of the store, except one whose default start-up applies in its place (StandIn). A
  // failed save says why on the lamp's tooltip until a save succeeds.
  bool saveSetting(const SettingKey& key, std::string_view value);
  // Reads a value of the store; empty when it cannot be read, or is longer than any value can be.
  std::optional<std::string> readSetting(const SettingKey& key, std::string_view fallback);

  // The port procedures. A new selection in the port list closes the port (releasing a keyed
  // transmitter), sets, stores and opens the chosen one, and says "Com port error" when a step failed.
  void portSelectionChanged();
  // A new text in the settings field: the same for the line settings, silently, since the text may be
  // half typed.
  void settingsTextChanged();
  // Leaving the settings field: the port closes, the stored settings are applied again and the port
  // opens; "Invalid comport settings" says when closing or applying failed.
  void settingsFieldLeft();
  // Opens the port with the modem lines the store asks for: low unless "1". Its failure, and why,
  // shows on the lamp's tooltip until the port opens again; so does a line it holds raised.
  bool openPort();
  // Raises a modem line as the menu asks, once the operator has said yes to it, or lowers it; stores the
  // choice and opens the port again.
  void toggleModemLine(const SettingKey& key);
  void showMenuChecks();
  // The lamp's tooltip: its own text, then what the user should know (a port that would not open, a
  // raised modem line, a command that was not sent, one dropped as a port closed, a time-out that sent
  // the radio back to receive, a setting not saved).
  void showNotes();

  // Window options.
  void runMinimizedChanged();
  void alwaysOnTopChanged();
  bool applyTopmost();
  Twips compactWidth() const;
  Twips expandedWidth() const;

  Comport& comport_;
  SettingsStore& store_;
  Window& window_;
  MessageHook& hook_;

  std::array<ControlState, kControlCount> controls_;
  Colour lamp_;
  std::uint32_t msgId_ = 0;
  Twips frameWidth_ = 0;
  std::string portNote_;
  std::string linesNote_;
  std::string unsentNote_;
  std::string saveNote_;
  std::string droppedNote_;
  std::int16_t droppedPort_ = 0;  // the port whose close dropped a command, until it carries one whole again
  TransmitTimeout timeout_;
  bool ended_ = false;
  bool startMinimized_ = false;  // until the front end has shown the window
  bool fieldLeftPending_ = false;
  StandIn standIn_;
  EmergencyRelease emergencyRelease_;
};

}  // namespace tavilo
