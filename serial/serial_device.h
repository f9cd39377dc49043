// The platform's serial line, as the core's serial control drives it. One implementation per platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "serial/line_settings.h"

namespace tavilo {

// The two modem control lines a program drives. Many radios and interfaces key the transmitter on
// one of them, so both stay low unless the user asked for one to be raised.
struct ModemLines {
  bool dtr = false;
  bool rts = false;
  friend bool operator==(const ModemLines&, const ModemLines&) = default;
};

// Why the last open failed, in terms a user acts on.
struct OpenFailure {
  enum class Cause : std::uint8_t { none, missing, inUse, noPermission, settingsRefused, other };
  Cause cause = Cause::none;
  std::string device;  // what was tried, when it is more than the port's name (a path from the port map)
  std::string detail;  // the system's own words, for Cause::other
  std::string hint;    // what the user can do about it on this platform, when there is something
};

class SerialDevice {
 public:
  SerialDevice() = default;
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;
  virtual ~SerialDevice() = default;

  // Opens COM<port> (1 is COM1) with these settings, no handshaking, and DTR and RTS as given from the
  // moment it is open. False when the port does not exist, is in use by another program, or refuses
  // the settings; the device is then closed. A device without modem lines (a pseudo-terminal) opens.
  virtual bool open(std::int16_t port, const LineSettings& settings, ModemLines lines) = 0;
  // Why the last open failed; Cause::none after one that succeeded.
  virtual OpenFailure lastOpenFailure() const = 0;
  // Never fails; closing a closed device does nothing. Bytes still queued get a bounded time to leave,
  // and the rest are dropped, so the radio may have seen only part of what was written. Returns how
  // many bytes were dropped at most, counted from the end of what was written: 0 when every byte left,
  // kDroppedUnknown when some were dropped and the device cannot tell how many.
  static constexpr std::size_t kDroppedUnknown = static_cast<std::size_t>(-1);
  virtual std::size_t close() = 0;
  // Whether this platform can drive a line with these settings at all (e.g. 1.5 stop bits). The
  // settings come from the core's parser, every field within its range (a standard baud rate, 5 to 8
  // data bits): only combinations the platform cannot do are left to refuse. Asked before settings are
  // taken, open or not, so a refusal leaves the settings in force.
  virtual bool supports(const LineSettings& settings) const = 0;
  // Applies new settings to the open line, keeping the modem lines. False leaves the line as it was.
  virtual bool reconfigure(const LineSettings& settings) = 0;
  // Puts the bytes on the line in order, bounded in time so that a stalled or vanished line cannot
  // hang the window, and returns how many the line took: all of them, or those before it stalled or
  // failed. What the line took stays queued for the radio; nothing is taken back. Called only while
  // open. This is the latency-critical path: no allocation.
  virtual std::size_t write(std::string_view bytes) = 0;
  // What the radio sent that has not been read yet, at most into.size() bytes, in order; never waits.
  // 0 when nothing waits, or the device is closed or gone. An open discards what arrived before it (a
  // pseudo-terminal, or a driver's buffer, keeps what the radio sent while the port was closed), so
  // everything read comes from the line as it is now.
  virtual std::size_t read(std::span<char> into) = 0;
  // The device the open line is on, as the user knows it: Linux the path the port led to when it opened
  // ("/dev/ttyUSB0"), Windows the port's name ("COM1"). Empty while closed.
  virtual std::string deviceName() const = 0;
};

}  // namespace tavilo
