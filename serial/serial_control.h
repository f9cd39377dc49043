// The serial control: open state, port number, settings and modem lines in force, over the platform's
// line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "serial/comport.h"
#include "serial/line_settings.h"
#include "serial/serial_device.h"

namespace tavilo {

inline constexpr std::int16_t kFirstCommPort = 1;
inline constexpr std::int16_t kLastCommPort = 16;

// What closes a fragment, a command cut short on the line, before the next command on that port: two
// bytes that are no letter, digit, space, sign or control character, then the terminator. Whatever the
// radio holds ("T", "TX", "R", "RX", those with part of an earlier closing, or nothing) becomes one
// command that is no command name and no parameter of "TX" or "RX" at any length, so a Kenwood answers
// "?;" and does nothing. A ';' alone would complete a cut "TX" into a transmission nobody asked for.
inline constexpr std::string_view kFragmentClosing = "??;";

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
  // New settings on the open line after bytes went out at the old ones: to a radio at the new speed those
  // bytes were garbage it may still hold, and the next write closes them first, as it closes a fragment.
  bool setSettings(std::string_view text) override;
  bool setDtrEnable(bool enable) override;
  bool setRtsEnable(bool enable) override;
  // Commands end in ';'. When a write stopped part-way, the radio holds the start of a command whose
  // end never came; the next write on that port puts kFragmentClosing first, so the radio discards the
  // fragment instead of reading it glued to the next command ("R" + "RX;" would be "RRX;") or
  // completed by it.
  bool setOutput(std::string_view text) override { return put(text, true); }
  bool setQuestion(std::string_view text) override { return put(text, false); }
  std::string_view lastWholeCommand() const override { return radio().lastWhole.view(); }
  std::string_view closingBytes() const override;
  bool takeCloseDrop() override;
  std::optional<OpenFailure> openFailure() const override { return openFailure_; }
  std::string settingsText() const override { return formatLineSettings(settings_); }
  std::size_t input(std::span<char> into) override { return open_ ? device_.read(into) : 0; }
  std::uint32_t lineChanges() const override { return lineChanges_; }
  std::string deviceName() const override;

  const LineSettings& settings() const { return settings_; }

 private:
  // A command as the line carried it; the radio's commands are three bytes, anything longer is not tracked.
  class Command {
   public:
    void assign(std::string_view text);
    void clear() { size_ = 0; }
    std::string_view view() const { return {bytes_.data(), size_}; }
    bool operator==(const Command& other) const { return view() == other.view(); }

   private:
    std::array<char, 8> bytes_{};
    std::size_t size_ = 0;
  };

  // What the radio on one port holds, as far as the program knows.
  struct Radio {
    Command lastWhole;          // empty: none known
    bool holdsFragment = false;  // bytes after its last ';': a cut command, or whatever a dropped close left
  };

  // A whole command written since the port opened, and where it ended in the bytes written since then.
  struct Sent {
    Command command;
    std::uint64_t end = 0;
  };

  Radio& radio() { return radios_[static_cast<std::size_t>(port_ - kFirstCommPort)]; }
  const Radio& radio() const { return radios_[static_cast<std::size_t>(port_ - kFirstCommPort)]; }
  // Writes the text, after the closing bytes the radio needs first; `command`: a command whose whole
  // arrival lastWholeCommand() follows.
  bool put(std::string_view text, bool command);
  // Counts the bytes the line took, and keeps what a whole command changed.
  bool noteSent(std::string_view text, std::size_t took, std::size_t closing, bool command);
  // After a close dropped at most `dropped` bytes from the end of what was written: which command the
  // radio is known to have had last.
  void recountAfterDrop(std::size_t dropped);

  SerialDevice& device_;
  bool open_ = false;
  std::int16_t port_ = kFirstCommPort;
  LineSettings settings_;  // 9600,n,8,1
  ModemLines lines_;       // both low
  std::optional<OpenFailure> openFailure_;
  std::uint32_t lineChanges_ = 0;
  std::array<Radio, kLastCommPort> radios_;
  bool closeDropped_ = false;

  // The open port's recent whole commands, oldest first, and what stands for everything before them:
  // the command the radio had last when the port opened (end 0), or the newest one that no longer fits.
  std::array<Sent, 8> recent_;
  std::size_t recentCount_ = 0;
  Sent before_;
  std::uint64_t written_ = 0;  // bytes the line took since the port opened
  std::uint64_t commandWrittenTo_ = 0;  // written_ after the last byte of a command, whole or cut; 0: none
  std::uint64_t writtenAtSettings_ = 0;  // written_ when the settings in force took effect
};

}  // namespace tavilo
