// The serial line on Linux: QSerialPort, exclusive, with COM<n> mapped to a device path.
#pragma once

#include <QSerialPort>
#include <QString>
#include <atomic>
#include <functional>
#include <string>

#include "serial/serial_device.h"

namespace tavilo {

class SerialDeviceQt final : public SerialDevice {
 public:
  SerialDeviceQt();
  bool open(std::int16_t port, const LineSettings& settings, ModemLines lines) override;
  OpenFailure lastOpenFailure() const override { return failure_; }
  std::size_t close() override;
  bool supports(const LineSettings& settings) const override;
  bool reconfigure(const LineSettings& settings) override;
  std::size_t write(std::string_view bytes) override;
  std::size_t read(std::span<char> into) override;
  std::string deviceName() const override { return line_.isOpen() ? openedPath_ : std::string(); }

  // Called on the window's thread whenever the radio's bytes have arrived (QSerialPort's readyRead);
  // read() then gives them.
  void onBytesArrived(std::function<void()> arrived);

  // Where COM<port> leads: the settings file's [Ports] COM<port>=PATH when present, else (also without a
  // settings file) /dev/ttyS<port-1>. Nowhere when the settings file exists but cannot be read: its port
  // map is unknown then, and a default device could be another one than the user chose.
  struct PortDevice {
    QString path;                // empty: nowhere
    std::string unknownBecause;  // when the port map is unknown, why
  };
  static PortDevice portDevice(std::int16_t port);

  // The open line's file descriptor, -1 while closed, for a last-resort handler (a fatal signal) that
  // writes the release to it itself: read with one atomic load, which is async-signal-safe.
  const std::atomic<int>& descriptorForRelease() const { return descriptor_; }
  static_assert(std::atomic<int>::is_always_lock_free);

 private:
  bool apply(const LineSettings& settings);
  bool fail(OpenFailure::Cause cause, std::string detail = {}, std::string hint = {});

  QSerialPort line_;
  std::string openedPath_;  // where the port led when it opened
  std::uint64_t opens_ = 0;  // which open a late notification of a device gone belongs to
  LineSettings inForce_;
  OpenFailure failure_;
  std::atomic<int> descriptor_{-1};
};

}  // namespace tavilo
