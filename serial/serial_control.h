// The serial control `comport`: open state, port number and settings in force, over the platform's line.
#pragma once

#include <cstdint>

#include "serial/comport.h"
#include "serial/line_settings.h"
#include "serial/serial_device.h"

namespace tavilo {

inline constexpr std::int16_t kFirstCommPort = 1;
inline constexpr std::int16_t kLastCommPort = 16;

class SerialControl final : public Comport {
 public:
  explicit SerialControl(SerialDevice& device) : device_(device) {}

  std::optional<bool> portOpen() const override { return open_; }
  // Opening fails when already open; closing a closed port does nothing.
  bool setPortOpen(bool open) override;
  std::optional<std::int16_t> commPort() const override { return port_; }
  // Ports 1 to 16, and only while the port is closed.
  bool setCommPort(std::int16_t port) override;
  // A string that does not parse, or that the platform cannot do, fails and leaves the settings in force.
  bool setSettings(std::string_view text) override;
  bool setOutput(std::string_view text) override;

  const LineSettings& settings() const { return settings_; }

 private:
  SerialDevice& device_;
  bool open_ = false;
  std::int16_t port_ = kFirstCommPort;
  LineSettings settings_;  // 9600,n,8,1
};

}  // namespace tavilo
