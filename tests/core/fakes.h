// Hand-written fakes of the platform: a serial line, a settings store, a window and a message hook.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "mainwindow/window.h"
#include "ptt/message_hook.h"
#include "serial/comport.h"
#include "serial/serial_control.h"
#include "serial/serial_device.h"
#include "settings/settings_store.h"

namespace tavilo {
class Form;

// For the tests' messages: the icon's name, not its number.
inline void PrintTo(WindowIcon icon, std::ostream* os) {
  constexpr const char* kNames[] = {"receive", "transmit", "receiveUnconfirmed", "transmitUnconfirmed", "noPort"};
  *os << kNames[static_cast<std::size_t>(icon)];
}
}  // namespace tavilo

namespace tavilo::test {

std::string describe(const LineSettings& s);  // "9600,n,8,1"

// Ports 1 to 4 exist unless removed; the log reads "open COM1 9600,n,8,1" (with " DTR", " RTS" for a
// raised line), "close", "reconfigure ...", "write TX;" (only the bytes the line took).
class FakeDevice final : public SerialDevice {
 public:
  bool open(std::int16_t port, const LineSettings& settings, ModemLines lines) override;
  OpenFailure lastOpenFailure() const override { return failure; }
  std::size_t close() override;
  bool supports(const LineSettings& settings) const override;
  bool reconfigure(const LineSettings& settings) override;
  std::size_t write(std::string_view bytes) override;
  // What `arriving` holds, at most `readAtMost` bytes a read (none: as much as fits).
  std::size_t read(std::span<char> into) override;
  // The open port's entry in `devices`, else "COM<n>"; empty while closed.
  std::string deviceName() const override;

  std::set<std::int16_t> existing = {1, 2, 3, 4};
  std::map<std::int16_t, std::string> devices;  // where a port leads, as a port map would say
  bool refuseOneAndHalfStopBits = false;
  bool unplugged = false;  // the open line's device has gone: writes fail
  // A stalling line: each write takes at most the next of these many bytes (then every byte again).
  std::vector<std::size_t> takes;
  bool dropsOnClose = false;  // a close has to drop queued bytes
  std::size_t droppedCount = kDroppedUnknown;  // how many such a close says it dropped at most
  std::string written;        // every byte that reached the radio
  ModemLines lines;           // as the last open set them
  LineSettings inForce;       // as the last open or reconfigure set them
  OpenFailure failure;        // of the last open; a missing port is Cause::missing
  OpenFailure failureOfMissing{OpenFailure::Cause::missing, "", "", ""};
  std::vector<std::string> log;
  // The radio hears what the line took, write by write.
  std::function<void(std::string_view)> onWrite;
  // What the radio has sent and the program has not read yet; an open discards it, as a real line does.
  std::string arriving;
  std::optional<std::size_t> readAtMost;
  std::size_t reads = 0;
  bool isOpen = false;
  std::int16_t openPort = 0;
};

// The real serial control, with any property made to fail on demand.
class FaultyComport final : public Comport {
 public:
  explicit FaultyComport(SerialControl& inner) : inner_(inner) {}
  std::optional<bool> portOpen() const override;
  bool setPortOpen(bool open) override;
  std::optional<std::int16_t> commPort() const override;
  bool setCommPort(std::int16_t port) override;
  bool setSettings(std::string_view settings) override;
  bool setDtrEnable(bool enable) override;
  bool setRtsEnable(bool enable) override;
  bool setOutput(std::string_view text) override;
  bool setQuestion(std::string_view text) override;
  std::string_view lastWholeCommand() const override;
  std::string_view closingBytes() const override;
  bool takeCloseDrop() override;
  std::optional<OpenFailure> openFailure() const override;
  std::string settingsText() const override;
  std::size_t input(std::span<char> into) override;
  std::uint32_t lineChanges() const override;
  std::string deviceName() const override;

  bool failPortOpenRead = false;
  bool failClose = false;
  bool failCommPortSet = false;
  bool failCommPortRead = false;

 private:
  SerialControl& inner_;
};

class FakeStore final : public SettingsStore {
 public:
  std::optional<std::string> read(std::string_view application, std::string_view section, std::string_view key,
                                  std::string_view fallback) override;
  bool save(std::string_view application, std::string_view section, std::string_view key,
            std::string_view value) override;
  std::string whyNotSaved() const override { return whyReadOnly; }

  // Keyed "Section/Key".
  std::map<std::string, std::string> values;
  std::set<std::string> unreadable;
  bool readOnly = false;
  std::string whyReadOnly;  // what the store says of a refused save
  std::vector<std::string> saves;  // "Com/Settings=9600,n,8,1", in order
  std::string lastApplication;
};

class FakeWindow final : public Window {
 public:
  void setText(ControlId id, std::string_view text) override { texts[id] = std::string(text); }
  void setEnabled(ControlId id, bool enabled) override { this->enabled[id] = enabled; }
  void setCheckValue(ControlId id, std::int16_t value) override { checks[id] = value; }
  void setListIndex(ControlId, int index) override { listIndex = index; }
  void setLampColour(Colour colour) override {
    lamp = colour;
    if (onLampColour) onLampColour();
  }
  void setWindowIcon(WindowIcon icon) override { icons.push_back(icon); }
  void setControlBox(ControlId id, const Box& box) override { boxes[id] = box; }
  void setToolTip(ControlId id, std::string_view text) override { toolTips[id] = std::string(text); }
  std::optional<Twips> outerWidth() const override;
  std::optional<Twips> clientWidth() const override;
  bool setOuterWidth(Twips width) override;
  bool setTopmost(bool on) override {
    topmostCalls.push_back(on);
    topmost = on;
    return true;
  }
  void messageBox(std::string_view text) override;
  bool askYesNo(std::string_view question) override;
  void setMenuChecked(MenuItem item, bool checked) override { menuChecks[item] = checked; }
  void startTimer(TimerId id, std::chrono::milliseconds delay) override {
    if (id == TimerId::transmitTimeout) {
      timeout = delay;
      ++timeoutsStarted;
    }
    timers[id] = delay;
  }
  void cancelTimer(TimerId id) override {
    if (id == TimerId::transmitTimeout) timeout.reset();
    timers.erase(id);
  }
  void awaitRadio(bool awaited) override { radioAwaited = awaited; }
  std::string timeOfDay() const override { return clock; }
  void reportProblem(std::string_view line) override { problems.emplace_back(line); }

  // Runs the time-out as the front end's timer would.
  void elapse(Form& form);
  // Runs out this timer, as the front end would; false when it was not running.
  bool elapse(Form& form, TimerId id);

  Twips frame = 120;  // outer minus client width, as the window system has it
  Twips outer = 4005 + 120;
  bool widthsUnknown = false;
  bool refuseWidths = false;
  bool topmost = false;
  std::map<ControlId, std::string> texts;
  std::map<ControlId, bool> enabled;
  std::map<ControlId, std::int16_t> checks;
  std::map<ControlId, Box> boxes;
  std::map<ControlId, std::string> toolTips;
  int listIndex = -1;
  Colour lamp = 0x0000FF00;
  std::vector<bool> topmostCalls;  // every request, in order
  std::vector<std::string> messageBoxes;
  std::function<void()> whileMessageBoxOpen;  // runs inside a modal box (a question too), as the message loop would
  std::vector<std::string> questions;         // every question asked, in order
  std::vector<bool> answers;                  // the user's, Yes or No, in order; once they run out, No (the default)
  std::function<void()> onLampColour;         // runs as the lamp changes, to see what had happened by then
  std::map<MenuItem, bool> menuChecks;
  std::optional<std::chrono::milliseconds> timeout;  // the time-out running, if any
  std::map<TimerId, std::chrono::milliseconds> timers;  // every timer running
  int timeoutsStarted = 0;
  bool radioAwaited = false;
  std::vector<WindowIcon> icons;  // every icon asked, in order
  // The icon shown now: the last one asked; empty before the first.
  std::optional<WindowIcon> icon() const { return icons.empty() ? std::nullopt : std::optional(icons.back()); }
  // The icon shown carries the amber mark.
  bool unconfirmed() const {
    return icon() == WindowIcon::receiveUnconfirmed || icon() == WindowIcon::transmitUnconfirmed;
  }
  std::string clock = "14:02:11";
  std::vector<std::string> problems;
};

class FakeHook final : public MessageHook {
 public:
  std::optional<std::uint32_t> registerMessage(std::string_view name) override;
  bool hookWindow() override;

  std::optional<std::uint32_t> id = 0xC0DEu;
  bool hookFails = false;
  std::string registeredName;
  int hooks = 0;
};

}  // namespace tavilo::test
