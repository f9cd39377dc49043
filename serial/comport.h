// The serial control as the port procedures and the request handler see it: its properties, each of
// which can fail.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "serial/serial_device.h"

namespace tavilo {

class Comport {
 public:
  Comport() = default;
  Comport(const Comport&) = delete;
  Comport& operator=(const Comport&) = delete;
  virtual ~Comport() = default;

  // An empty optional is a failed read; false from a setter is a failed step (see FailureFlag).
  virtual std::optional<bool> portOpen() const = 0;
  [[nodiscard]] virtual bool setPortOpen(bool open) = 0;
  virtual std::optional<std::int16_t> commPort() const = 0;
  [[nodiscard]] virtual bool setCommPort(std::int16_t port) = 0;
  [[nodiscard]] virtual bool setSettings(std::string_view settings) = 0;
  // Raise DTR or RTS while the port is open; both are low unless enabled. Only while closed, like the
  // port number: they take effect at the next open.
  [[nodiscard]] virtual bool setDtrEnable(bool enable) = 0;
  [[nodiscard]] virtual bool setRtsEnable(bool enable) = 0;
  // True when every byte of the text went onto the line.
  [[nodiscard]] virtual bool setOutput(std::string_view text) = 0;
  // Writes a question for the radio (a query, or a setting that does not key it) as setOutput does, but
  // leaves lastWholeCommand() as it was: the question changes nothing of whether the radio transmits.
  [[nodiscard]] virtual bool setQuestion(std::string_view text) = 0;
  // The last command (text ending in ';') that the port in force carried whole, so its radio has it in
  // full; kept for each port. Empty before the first, and when a close dropped bytes and what the radio
  // last had in full is not known.
  virtual std::string_view lastWholeCommand() const = 0;
  // What the next write on the port in force puts before its command, so that the radio discards a
  // fragment it holds (see SerialControl); empty when it holds none.
  virtual std::string_view closingBytes() const = 0;
  // True, once, after a close that had to drop bytes still queued among which a command (or part of
  // one) may be: lastWholeCommand() then says what the port's radio is known to have had in full. A close
  // that may have dropped only questions leaves it false: the radio had every command.
  virtual bool takeCloseDrop() = 0;
  // Why the port is closed when opening it last failed, with the port number it was; empty while
  // the last open succeeded, or before the first.
  virtual std::optional<OpenFailure> openFailure() const = 0;
  // What the radio sent since the last call, at most into.size() bytes, in order; 0 when nothing came or
  // the port is closed. Never waits.
  [[nodiscard]] virtual std::size_t input(std::span<char> into) = 0;
  // Counts the changes of the line: every open, close and change of settings. What was read before a
  // change came from another line (another port, another speed): no start of an answer on this one.
  virtual std::uint32_t lineChanges() const = 0;
  // Where the open port leads, as the user knows it ("/dev/ttyUSB0", "COM1"); "COM<n>" while closed.
  virtual std::string deviceName() const = 0;
  // The settings in force as a settings string ("9600,n,8,1").
  virtual std::string settingsText() const = 0;
};

}  // namespace tavilo
