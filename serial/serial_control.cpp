// The serial control's properties, with the failures its callers rely on.
#include "serial/serial_control.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tavilo {

void SerialControl::Command::assign(std::string_view text) {
  if (text.size() > bytes_.size()) {
    size_ = 0;
    return;
  }
  std::copy(text.begin(), text.end(), bytes_.begin());
  size_ = text.size();
}

bool SerialControl::setPortOpen(bool open) {
  if (!open) {
    if (open_) ++lineChanges_;
    const std::size_t dropped = device_.close();
    if (open_ && dropped > 0) recountAfterDrop(dropped);
    open_ = false;
    return true;
  }
  if (open_) return false;
  ++lineChanges_;
  open_ = device_.open(port_, settings_, lines_);
  openFailure_.reset();
  if (!open_) {
    openFailure_ = device_.lastOpenFailure();
    return false;
  }
  recentCount_ = 0;
  before_ = {radio().lastWhole, 0};
  written_ = 0;
  commandWrittenTo_ = 0;
  writtenAtSettings_ = 0;
  return true;
}

void SerialControl::recountAfterDrop(std::size_t dropped) {
  Radio& r = radio();
  // The radio may hold any part of what was dropped.
  r.holdsFragment = true;
  // The commands that ended before the dropped bytes surely left; the ones after may or may not have.
  const bool countKnown = dropped != SerialDevice::kDroppedUnknown && dropped <= written_;
  const std::uint64_t surelyLeft = countKnown ? written_ - dropped : 0;
  // Only questions after the last byte of a command: the radio had every command, whole or cut, that it
  // was sent, and what it transmits is as before.
  closeDropped_ = commandWrittenTo_ > surelyLeft;
  if (surelyLeft < before_.end) {
    r.lastWhole.clear();  // some of the commands that may have left are no longer kept
    return;
  }
  std::size_t firstUnsure = 0;
  while (firstUnsure < recentCount_ && recent_[firstUnsure].end <= surelyLeft) ++firstUnsure;
  const Command known = firstUnsure == 0 ? before_.command : recent_[firstUnsure - 1].command;
  // Known only when every command that may have left would have left the radio as the known one did.
  r.lastWhole = known;
  for (std::size_t i = firstUnsure; i < recentCount_; ++i) {
    if (!(recent_[i].command == known)) r.lastWhole.clear();
  }
}

bool SerialControl::takeCloseDrop() { return std::exchange(closeDropped_, false); }

std::string SerialControl::deviceName() const {
  std::string name = open_ ? device_.deviceName() : std::string();
  return name.empty() ? "COM" + std::to_string(port_) : name;
}

bool SerialControl::setCommPort(std::int16_t port) {
  if (open_ || port < kFirstCommPort || port > kLastCommPort) return false;
  port_ = port;
  return true;
}

bool SerialControl::setSettings(std::string_view text) {
  const auto parsed = parseLineSettings(text);
  const auto* settings = std::get_if<LineSettings>(&parsed);
  if (settings == nullptr || !device_.supports(*settings)) return false;
  if (open_) {
    if (!device_.reconfigure(*settings)) return false;
    ++lineChanges_;
    if (written_ != writtenAtSettings_) radio().holdsFragment = true;
    writtenAtSettings_ = written_;
  }
  settings_ = *settings;
  return true;
}

bool SerialControl::setDtrEnable(bool enable) {
  if (open_) return false;
  lines_.dtr = enable;
  return true;
}

bool SerialControl::setRtsEnable(bool enable) {
  if (open_) return false;
  lines_.rts = enable;
  return true;
}

std::string_view SerialControl::closingBytes() const {
  return radio().holdsFragment ? kFragmentClosing : std::string_view();
}

bool SerialControl::noteSent(std::string_view text, std::size_t took, std::size_t closing, bool command) {
  written_ += took;
  Radio& r = radio();
  // Cut inside the closing bytes: what the radio holds is still no command, and the next closing ends it.
  if (took < closing || (took == 0 && !text.empty())) return false;
  r.holdsFragment = false;
  const std::size_t sent = took - closing;
  if (command && sent > 0) commandWrittenTo_ = written_;
  if (sent < text.size()) {
    if (sent > 0 && text[sent - 1] != ';') r.holdsFragment = true;
    return false;
  }
  if (command && !text.empty() && text.back() == ';') {
    r.lastWhole.assign(text);
    if (recentCount_ == recent_.size()) {
      before_ = recent_[0];
      std::copy(recent_.begin() + 1, recent_.end(), recent_.begin());
      --recentCount_;
    }
    recent_[recentCount_++] = {r.lastWhole, written_};
  }
  return true;
}

bool SerialControl::put(std::string_view text, bool command) {
  if (!open_) return false;
  const std::string_view closing = closingBytes();
  if (closing.empty()) return noteSent(text, device_.write(text), 0, command);

  // One write for the closing bytes and the command where they fit, so they leave together.
  std::array<char, 16> joined{};
  if (closing.size() + text.size() <= joined.size()) {
    std::copy(closing.begin(), closing.end(), joined.begin());
    std::copy(text.begin(), text.end(), joined.begin() + static_cast<std::ptrdiff_t>(closing.size()));
    return noteSent(text, device_.write({joined.data(), closing.size() + text.size()}), closing.size(), command);
  }
  const std::size_t tookClosing = device_.write(closing);
  if (tookClosing < closing.size()) return noteSent(text, tookClosing, closing.size(), command);
  return noteSent(text, closing.size() + device_.write(text), closing.size(), command);
}

}  // namespace tavilo
