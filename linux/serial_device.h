// The serial line on Linux: QSerialPort, exclusive, with COM<n> mapped to a device path.
#pragma once

#include <QSerialPort>
#include <QString>
#include <functional>

#include "serial/serial_device.h"

namespace tavilo {

class SerialDeviceQt final : public SerialDevice {
 public:
  SerialDeviceQt();
  bool open(std::int16_t port, const LineSettings& settings, ModemLines lines) override;
  OpenFailure lastOpenFailure() const override { return failure_; }
  bool close() override;
  bool supports(const LineSettings& settings) const override;
  bool reconfigure(const LineSettings& settings) override;
  std::size_t write(std::string_view bytes) override;
  std::size_t read(std::span<char> into) override;

  // Called on the window's thread whenever the radio's bytes have arrived (QSerialPort's readyRead);
  // read() then gives them.
  void onBytesArrived(std::function<void()> arrived);

  // COM<port>: the settings file's [Ports] COM<port>=PATH when present, else /dev/ttyS<port-1>.
  static QString devicePath(std::int16_t port);

 private:
  bool apply(const LineSettings& settings);
  bool fail(OpenFailure::Cause cause, std::string detail = {}, std::string hint = {});

  QSerialPort line_;
  std::uint64_t opens_ = 0;  // which open a late notification of a device gone belongs to
  LineSettings inForce_;
  OpenFailure failure_;
};

}  // namespace tavilo
