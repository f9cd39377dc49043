// The main window's behaviour: every handler, the start-up sequence and the one public operation `ptt`,
// defined by concern in form.cpp, ptt.cpp, port_procedures.cpp, window_options.cpp, menu_choices.cpp
// and startup.cpp. Front ends forward the user's gestures and the host's messages here (as
// WindowEvents) and draw what the core sets.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mainwindow/layout.h"
#include "mainwindow/transmit_timeout.h"
#include "mainwindow/window.h"
#include "mainwindow/window_events.h"
#include "ptt/message_hook.h"
#include "ptt/rigctl_server.h"
#include "ptt/share_sockets.h"
#include "serial/comport.h"
#include "serial/emergency_release.h"
#include "serial/radio_probe.h"
#include "serial/radio_questions.h"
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

  // The sockets the radio-sharing port listens on, before load(); their events go to what this returns.
  // Without them the port is never opened.
  ShareSocketEvents& shareThrough(ShareSockets& sockets);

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
  void radioBytesArrived() override;
  void timerElapsed(TimerId id) override;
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
  // The one place that asks the radio questions; whoever else asks (a client of the shared radio) asks
  // here too, and the host's requests and clicks go out between its questions.
  RadioQuestions& radioQuestions() { return questions_; }
  // The radio-sharing port listens.
  bool sharing() const { return share_ && share_->listening(); }

 private:
  // The questions' timer and reading, on the window's.
  class QuestionClock final : public RadioQuestions::Clock {
   public:
    explicit QuestionClock(Window& window) : window_(window) {}
    void startAnswerTimer(std::chrono::milliseconds delay) override { window_.startTimer(TimerId::radioAnswer, delay); }
    void cancelAnswerTimer() override { window_.cancelTimer(TimerId::radioAnswer); }
    void awaitAnswer(bool awaited) override { window_.awaitRadio(awaited); }

   private:
    Window& window_;
  };

  // What the radio-sharing port asks of the window: the one operation that keys the radio, what it
  // last sent, the clients' timer (share.cpp).
  class ShareOwner final : public RigctlServer::Owner {
   public:
    explicit ShareOwner(Form& form) : form_(form) {}
    bool keyForClient(bool transmit, ShareClientId client, std::string_view peer) override;
    bool sentTransmit() const override;
    bool confirmsWithRadio() const override { return form_.confirm_; }
    void clientLeft(ShareClientId client) override;
    void startClientTimer(std::chrono::milliseconds delay) override {
      form_.window_.startTimer(TimerId::shareClients, delay);
    }
    void cancelClientTimer() override { form_.window_.cancelTimer(TimerId::shareClients); }

   private:
    Form& form_;
  };

  // Who asked for the command being served, and who turned the lamp red: the host, a click on the lamp,
  // or a client of the radio-sharing port.
  struct Requester {
    enum class Kind : std::uint8_t { host, click, client };
    Kind kind = Kind::host;
    ShareClientId client = 0;
    std::string peer;
  };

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
  // The window's icon as the lamp, the radio's word and the port now say. A change, and the first
  // choice, starts the icon's timer unless it runs; when it runs out the window is told the one chosen
  // last, if that is not the one it shows (followIcon).
  void showWindowIcon();
  void followIcon();
  // The request handler without the guard of the end, for the release that the end itself sends: state 1
  // transmit, 0 receive, any other nothing (ptt() has already left out every function but 0). A transmit
  // that leaves the lamp red makes `requester` the keyer. True when the request's command went out whole.
  bool serve(std::int32_t state, const Requester& requester);
  bool serve(std::int32_t state) { return serve(state, Requester{}); }
  // Runs a focus loss that is still waiting; true when the gesture that comes after it may go on.
  bool settleFocus();
  // Before the port closes, is reconfigured or reopens under a keyed transmitter, or before the end:
  // afterwards nothing the host sends could reach that radio in a form it knows.
  void releaseTransmitter();
  // Closes the port. When the close had to drop bytes that may hold a command, the lamp shows what that
  // port's radio is known to have had in full, or transmit when that is not known, and the tooltip says so.
  bool closePort();
  // Keeps the last-resort handler's bytes what releaseTransmitter() would write now: after every change
  // of the lamp or the radio's word, and after every write that may leave a fragment or close one (a
  // command, or a question of Confirm with the radio or a client's).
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

  // "Test the radio" (radio_menu.cpp): who answers "ID;" at the settings in force or at another speed,
  // told in a box and kept in the lamp's tooltip.
  void testRadio();
  void radioTestEnded(const RadioProbe::Report& report);
  void showRadioTestReport();
  // A request, or a change of the line, comes first: the test gives way, the line back at the settings
  // in force before anything else goes out, and the tooltip says why it stopped.
  void stopRadioTest(std::string_view why);
  static constexpr std::string_view kLineChanged = "the port or its settings changed";
  // "Confirm with the radio" (radio_menu.cpp): after a command that went out, "IF;" asks the radio
  // whether it transmits; the answer, or its absence, shows in the icon and the tooltip.
  void toggleConfirm();
  // Asks, superseding the query of an earlier command; `again`: after "RX;" sent once more.
  void confirm(bool transmit, bool again);
  void confirmed(bool transmit, bool again, const RadioQuestions::Result& result);
  void setConfirmNote(std::string note);

  // The radio-sharing port (share.cpp): on as the store says, or as the menu chose; listening, or why not.
  void toggleSharing();
  void applySharing();
  // The tooltip names who keyed the radio while the port listens; nothing else changes the note.
  void showKeyer();
  // The lamp's tooltip: its own text, then what the user should know (a port that would not open, a
  // raised modem line, a command that was not sent, one dropped as a port closed, a time-out that sent
  // the radio back to receive, a setting not saved, what the radio said against the lamp, the last test
  // of the radio).
  void showNotes();
  void transmitTimeoutElapsed();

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
  std::optional<WindowIcon> icon_;       // as chosen last
  std::optional<WindowIcon> shownIcon_;  // as the window was last told
  bool iconTimerRunning_ = false;
  std::uint32_t msgId_ = 0;
  Twips frameWidth_ = 0;
  std::string portNote_;
  std::string linesNote_;
  std::string unsentNote_;
  std::string saveNote_;
  std::string droppedNote_;
  bool confirm_ = false;
  RadioQuestions::Ticket confirmTicket_ = 0;
  std::string confirmNote_;  // what the radio said against the lamp, or that it did not answer
  // The radio said it still transmits after "RX;" went out twice: under a green lamp it may be on the
  // air, so every release (a change of line, the end, a crash) sends "RX;" as under a red one.
  bool radioStillTransmits_ = false;
  std::int16_t droppedPort_ = 0;  // the port whose close dropped a command, until it carries one whole again
  TransmitTimeout timeout_;
  bool ended_ = false;
  bool startMinimized_ = false;  // until the front end has shown the window
  bool fieldLeftPending_ = false;
  StandIn standIn_;
  EmergencyRelease emergencyRelease_;
  QuestionClock questionClock_;
  RadioQuestions questions_;
  RadioProbe probe_;
  std::optional<RadioProbe::Report> radioTestReport_;  // until its box is shown
  std::string radioTestDevice_;                        // where the test asked
  std::string radioTestStop_;                          // why it was stopped
  std::string radioTestNote_;                          // the last result
  std::optional<Requester> keyer_;    // who turned the lamp red, while it is red
  std::string keyerNote_;
  std::optional<std::uint16_t> sharePort_;  // the port the radio is shared on; none: off
  std::string shareNote_;             // why the port does not listen
  ShareOwner shareOwner_{*this};
  std::optional<RigctlServer> share_;
};

}  // namespace tavilo
