// The serial line on Windows, through the communications API on \\.\COMn.
#pragma once

#include <windows.h>

#include "serial/serial_device.h"

namespace tavilo {

class Win32SerialDevice final : public SerialDevice {
 public:
  Win32SerialDevice() = default;
  ~Win32SerialDevice() override { close(); }

  bool open(std::int16_t port, const LineSettings& settings) override;
  void close() override;
  bool supports(const LineSettings& settings) const override;
  bool reconfigure(const LineSettings& settings) override;
  bool write(std::string_view bytes) override;

 private:
  bool configure(const LineSettings& settings);
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace tavilo
