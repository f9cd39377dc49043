// The serial line on Linux: QSerialPort, exclusive, with COM<n> mapped to a device path.
#pragma once

#include <QSerialPort>
#include <QString>

#include "serial/serial_device.h"

namespace tavilo {

class SerialDeviceQt final : public SerialDevice {
 public:
  bool open(std::int16_t port, const LineSettings& settings, ModemLines lines) override;
  OpenFailure lastOpenFailure() const override { return failure_; }
  std::size_t close() override;
  bool supports(const LineSettings& settings) const override;
  bool reconfigure(const LineSettings& settings) override;
  std::size_t write(std::string_view bytes) override;

  // COM<port>: the settings file's [Ports] COM<port>=PATH when present, else /dev/ttyS<port-1>.
  static QString devicePath(std::int16_t port);

 private:
  bool apply(const LineSettings& settings);
  bool fail(OpenFailure::Cause cause, std::string detail = {}, std::string hint = {});

  QSerialPort line_;
  LineSettings inForce_;
  OpenFailure failure_;
};

}  // namespace tavilo
