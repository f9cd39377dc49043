// The serial control's properties, with the failures its callers rely on.
#include "serial/serial_control.h"

#include <algorithm>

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
    // Bytes dropped at the close may have cut a command anywhere: the radio's parser is in an unknown
    // state, and the next command on this port starts with a ';' to be sure.
    if (!device_.close() && open_) {
      fragmentPort_ = port_;
      fragmentOf_.clear();
      fragmentSent_ = 0;
    }
    open_ = false;
    return true;
  }
  if (open_) return false;
  ++lineChanges_;
  open_ = device_.open(port_, settings_, lines_);
  openFailure_.reset();
  if (!open_) openFailure_ = device_.lastOpenFailure();
  return open_;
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

void SerialControl::fragmentClosed() {
  const std::string_view of = fragmentOf_.view();
  if (!of.empty() && of.back() == ';' && fragmentSent_ + 1 == of.size()) lastWhole_ = fragmentOf_;
  fragmentPort_ = 0;
}

bool SerialControl::noteSent(std::string_view text, std::size_t sent) {
  if (sent == text.size()) {
    if (!text.empty() && text.back() == ';') lastWhole_.assign(text);
    return true;
  }
  if (sent > 0 && text[sent - 1] != ';') {
    fragmentPort_ = port_;
    fragmentOf_.assign(text);
    fragmentSent_ = sent;
  }
  return false;
}

bool SerialControl::setOutput(std::string_view text) {
  if (!open_) return false;
  if (fragmentPort_ != port_) return noteSent(text, device_.write(text));

  // One write for the ';' and the command where they fit, so they leave together.
  std::array<char, 16> joined{};
  if (text.size() < joined.size()) {
    joined[0] = ';';
    std::copy(text.begin(), text.end(), joined.begin() + 1);
    const std::size_t took = device_.write({joined.data(), text.size() + 1});
    if (took == 0) return false;
    fragmentClosed();
    return noteSent(text, took - 1);
  }
  if (device_.write(";") == 0) return false;
  fragmentClosed();
  return noteSent(text, device_.write(text));
}

}  // namespace tavilo
