// The host's side of the Windows link: finds the program's main windows and sends them the registered
// "TAVILOFUNC" message, for the sender, the benchmark's sender and the Wine tests' probe.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tavilo::tools {

// Every top-level window titled like the program, shown or not; none that is owned by another window
// (a message box of the program's is titled like it, too).
std::vector<HWND> findMainWindows();

// The host message's number in this session; 0 when it cannot be registered.
UINT hostMessage();

class HostLinkWin {
 public:
  // To these windows. A window that does not answer within answerTimeoutMs is not reached; the host
  // must not hang on it.
  HostLinkWin(std::vector<HWND> targets, UINT answerTimeoutMs);
  // To the one window given, or else to every main window there is now.
  static HostLinkWin toProgram(std::optional<HWND> window, UINT answerTimeoutMs);

  const std::vector<HWND>& targets() const { return targets_; }
  // Sends one message to every target still reached, and returns when each has answered or timed out.
  // A window that failed once gets no more, so a hung window costs one time-out, not one a message.
  void send(std::int64_t function, std::int64_t state);
  // How many targets took every message.
  int reached() const;

 private:
  std::vector<HWND> targets_;
  std::vector<bool> failed_;
  UINT message_;
  UINT answerTimeoutMs_;
};

}  // namespace tavilo::tools
