// The fakes' behaviour: just enough of a serial line, a store and a window to show what the core did.
#include "fakes.h"

#include <algorithm>

#include "mainwindow/form.h"

namespace tavilo::test {

std::string describe(const LineSettings& s) { return formatLineSettings(s); }

bool FakeDevice::open(std::int16_t port, const LineSettings& settings, ModemLines modemLines) {
  log.push_back("open COM" + std::to_string(port) + " " + describe(settings) + (modemLines.dtr ? " DTR" : "") +
                (modemLines.rts ? " RTS" : ""));
  failure = {};
  if (isOpen) return false;
  if (!existing.contains(port)) {
    failure = failureOfMissing;
    return false;
  }
  isOpen = true;
  inForce = settings;
  arriving.clear();
  openPort = port;
  lines = modemLines;
  return true;
}

std::size_t FakeDevice::close() {
  log.push_back("close");
  const bool dropped = isOpen && dropsOnClose;
  isOpen = false;
  return dropped ? droppedCount : 0;
}

bool FakeDevice::supports(const LineSettings& settings) const {
  return !(refuseOneAndHalfStopBits && settings.stopBits == StopBits::oneAndHalf);
}

bool FakeDevice::reconfigure(const LineSettings& settings) {
  log.push_back("reconfigure " + describe(settings));
  if (isOpen) inForce = settings;
  return isOpen;
}

std::size_t FakeDevice::write(std::string_view bytes) {
  if (!isOpen || unplugged) return 0;
  if (!takes.empty()) {
    bytes = bytes.substr(0, takes.front());
    takes.erase(takes.begin());
  }
  if (bytes.empty()) return 0;
  written += bytes;
  log.push_back("write " + std::string(bytes));
  if (onWrite) onWrite(bytes);
  return bytes.size();
}

std::size_t FakeDevice::read(std::span<char> into) {
  if (!isOpen) return 0;
  ++reads;
  std::size_t n = std::min(into.size(), arriving.size());
  if (readAtMost) n = std::min(n, *readAtMost);
  std::copy_n(arriving.begin(), n, into.begin());
  arriving.erase(0, n);
  return n;
}

std::string FakeDevice::deviceName() const {
  if (!isOpen) return {};
  const auto found = devices.find(openPort);
  return found != devices.end() ? found->second : "COM" + std::to_string(openPort);
}

std::optional<bool> FaultyComport::portOpen() const {
  if (failPortOpenRead) return std::nullopt;
  return inner_.portOpen();
}
bool FaultyComport::setPortOpen(bool open) {
  if (!open && failClose) return false;
  return inner_.setPortOpen(open);
}
std::optional<std::int16_t> FaultyComport::commPort() const {
  if (failCommPortRead) return std::nullopt;
  return inner_.commPort();
}
bool FaultyComport::setCommPort(std::int16_t port) { return !failCommPortSet && inner_.setCommPort(port); }
bool FaultyComport::setSettings(std::string_view settings) { return inner_.setSettings(settings); }
bool FaultyComport::setDtrEnable(bool enable) { return inner_.setDtrEnable(enable); }
bool FaultyComport::setRtsEnable(bool enable) { return inner_.setRtsEnable(enable); }
bool FaultyComport::setOutput(std::string_view text) { return inner_.setOutput(text); }
bool FaultyComport::setQuestion(std::string_view text) { return inner_.setQuestion(text); }
std::string_view FaultyComport::lastWholeCommand() const { return inner_.lastWholeCommand(); }
std::string_view FaultyComport::closingBytes() const { return inner_.closingBytes(); }
bool FaultyComport::takeCloseDrop() { return inner_.takeCloseDrop(); }
std::optional<OpenFailure> FaultyComport::openFailure() const { return inner_.openFailure(); }
std::string FaultyComport::settingsText() const { return inner_.settingsText(); }
std::size_t FaultyComport::input(std::span<char> into) { return inner_.input(into); }
std::uint32_t FaultyComport::lineChanges() const { return inner_.lineChanges(); }
std::string FaultyComport::deviceName() const { return inner_.deviceName(); }

std::optional<std::string> FakeStore::read(std::string_view application, std::string_view section,
                                           std::string_view key, std::string_view fallback) {
  lastApplication = application;
  const std::string name = std::string(section) + "/" + std::string(key);
  if (unreadable.contains(name)) return std::nullopt;
  const auto found = values.find(name);
  return found == values.end() ? std::string(fallback) : found->second;
}

bool FakeStore::save(std::string_view application, std::string_view section, std::string_view key,
                     std::string_view value) {
  lastApplication = application;
  if (readOnly) return false;
  const std::string name = std::string(section) + "/" + std::string(key);
  values[name] = value;
  saves.push_back(name + "=" + std::string(value));
  return true;
}

std::optional<Twips> FakeWindow::outerWidth() const {
  if (widthsUnknown) return std::nullopt;
  return outer;
}

std::optional<Twips> FakeWindow::clientWidth() const {
  if (widthsUnknown) return std::nullopt;
  return outer - frame;
}

bool FakeWindow::setOuterWidth(Twips width) {
  if (refuseWidths) return false;
  outer = width;
  return true;
}

void FakeWindow::elapse(Form& form) { (void)elapse(form, TimerId::transmitTimeout); }

bool FakeWindow::elapse(Form& form, TimerId id) {
  if (!timers.contains(id)) return false;
  cancelTimer(id);
  form.timerElapsed(id);
  return true;
}

void FakeWindow::messageBox(std::string_view text) {
  messageBoxes.emplace_back(text);
  if (whileMessageBoxOpen) whileMessageBoxOpen();
}

bool FakeWindow::askYesNo(std::string_view question) {
  questions.emplace_back(question);
  if (whileMessageBoxOpen) whileMessageBoxOpen();
  if (answers.empty()) return false;
  const bool yes = answers.front();
  answers.erase(answers.begin());
  return yes;
}

std::optional<std::uint32_t> FakeHook::registerMessage(std::string_view name) {
  registeredName = name;
  return id;
}

bool FakeHook::hookWindow() {
  ++hooks;
  return !hookFails;
}

}  // namespace tavilo::test
