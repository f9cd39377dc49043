// The serial control `comport`: open state, port number, settings and modem lines in force, over the
// platform's line.
#pragma once

#include <array>
#include <cstddef>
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
  bool setDtrEnable(bool enable) override;
  bool setRtsEnable(bool enable) override;
  // Commands end in ';'. When a write stopped part-way, the radio holds the start of a command whose
  // end never came; the next write on that port puts a ';' first, so the radio rejects the fragment
  // instead of reading it glued to the next command ("R" + "RX;" would be "RRX;").
  bool setOutput(std::string_view text) override;
  std::string_view lastWholeCommand() const override { return lastWhole_.view(); }
  std::optional<OpenFailure> openFailure() const override { return openFailure_; }
  std::string settingsText() const override { return formatLineSettings(settings_); }
  std::size_t input(std::span<char> into) override { return open_ ? device_.read(into) : 0; }
  std::uint32_t lineChanges() const override { return lineChanges_; }

  const LineSettings& settings() const { return settings_; }
  ModemLines modemLines() const { return lines_; }

 private:
  // A command as the line carried it; the radio's commands are three bytes, anything longer is not tracked.
  class Command {
   public:
    void assign(std::string_view text);
    void clear() { size_ = 0; }
    std::string_view view() const { return {bytes_.data(), size_}; }

   private:
    std::array<char, 8> bytes_{};
    std::size_t size_ = 0;
  };

  // The fragment's closing ';' went out: a fragment short of nothing but its ';' is now whole.
  void fragmentClosed();
  bool noteSent(std::string_view text, std::size_t sent);

  SerialDevice& device_;
  bool open_ = false;
  std::int16_t port_ = kFirstCommPort;
  LineSettings settings_;  // 9600,n,8,1
  ModemLines lines_;       // both low
  std::optional<OpenFailure> openFailure_;
  std::uint32_t lineChanges_ = 0;
  Command lastWhole_;
  // The port whose radio holds a fragment (0: none), the command it came from and how much of it went out.
  std::int16_t fragmentPort_ = 0;
  Command fragmentOf_;
  std::size_t fragmentSent_ = 0;
};

}  // namespace tavilo
