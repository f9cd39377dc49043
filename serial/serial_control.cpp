// The serial control's properties, with the failures its callers rely on.
#include "serial/serial_control.h"

namespace tavilo {

bool SerialControl::setPortOpen(bool open) {
  if (!open) {
    device_.close();
    open_ = false;
    return true;
  }
  if (open_) return false;
  open_ = device_.open(port_, settings_);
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
  if (open_ && !device_.reconfigure(*settings)) return false;
  settings_ = *settings;
  return true;
}

bool SerialControl::setOutput(std::string_view text) { return open_ && device_.write(text); }

}  // namespace tavilo
