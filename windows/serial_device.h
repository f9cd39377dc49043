// The serial line on Windows, through the communications API on \\.\COMn.
#pragma once

#include <windows.h>

#include <atomic>

#include "serial/serial_device.h"

namespace tavilo {

// The device control block the line is driven with: these settings, no handshaking of any kind, and
// DTR and RTS held as given (disabled, that is low, unless raised). What `current` holds beyond that
// (the driver's own fields) is kept.
DCB lineControlBlock(const DCB& current, const LineSettings& settings, ModemLines lines);

class SerialDeviceWin final : public SerialDevice {
 public:
  SerialDeviceWin() = default;
  ~SerialDeviceWin() override { (void)close(); }

  bool open(std::int16_t port, const LineSettings& settings, ModemLines lines) override;
  OpenFailure lastOpenFailure() const override { return failure_; }
  std::size_t close() override;
  bool supports(const LineSettings& settings) const override;
  bool reconfigure(const LineSettings& settings) override;
  std::size_t write(std::string_view bytes) override;
  std::size_t read(std::span<char> into) override;
  std::string deviceName() const override;

  // The open line's handle, INVALID_HANDLE_VALUE while closed: for the crash handlers, which may read
  // it from any thread. It never names a handle already closed, nor one whose write time-outs are not
  // set yet.
  HANDLE openLine() const { return handle_.load(); }

 private:
  bool configure(const LineSettings& settings);
  bool fail(OpenFailure::Cause cause, std::string detail = {});
  std::atomic<HANDLE> handle_{INVALID_HANDLE_VALUE};
  std::int16_t port_ = 0;  // the open one
  ModemLines lines_;
  OpenFailure failure_;
};

}  // namespace tavilo
