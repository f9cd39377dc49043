// The platform's serial line, as the core's serial control drives it. One implementation per platform.
#pragma once

#include <cstdint>
#include <string_view>

#include "serial/line_settings.h"

namespace tavilo {

class SerialDevice {
 public:
  SerialDevice() = default;
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;
  virtual ~SerialDevice() = default;

  // Opens COM<port> (1 is COM1) with these settings. False when the port does not exist, is in use
  // by another program, or refuses the settings; the device is then closed.
  virtual bool open(std::int16_t port, const LineSettings& settings) = 0;
  // Never fails; closing a closed device does nothing.
  virtual void close() = 0;
  // Whether this platform can drive a line with these settings at all (e.g. 1.5 stop bits).
  // Asked before settings are taken, open or not, so a refusal leaves the settings in force.
  virtual bool supports(const LineSettings& settings) const = 0;
  // Applies new settings to the open line. False leaves the line as it was.
  virtual bool reconfigure(const LineSettings& settings) = 0;
  // Writes every byte or reports failure: bounded in time, so a stalled or vanished line cannot
  // hang the window. Called only while open. This is the latency-critical path: no allocation.
  virtual bool write(std::string_view bytes) = 0;
};

}  // namespace tavilo
