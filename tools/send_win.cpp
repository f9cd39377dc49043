// tavilo-ptt-send [--window HANDLE] FUNCTION STATE | --stdin: plays the host program on Windows. Registers
// the host message and sends it to every top-level window titled like the program (or to one handle);
// with --stdin one message for each "FUNCTION STATE" line of standard input, back to back, in that order.
// Prints how many windows it reached. Exit 0: at least one, 1: none, 2: bad arguments or input.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tools/request_lines.h"
#include "tools/tool_options.h"

namespace {

constexpr char kMessageName[] = "TAVILOFUNC";
constexpr char kCaption[] = "TAVILO Kenwood PTT";
// A window that does not answer within this time is not counted; the sender must not hang on it.
constexpr UINT kAnswerTimeoutMs = 5000;

constexpr char kUsage[] =
    "usage: tavilo-ptt-send [--window HANDLE] FUNCTION STATE\n"
    "       tavilo-ptt-send [--window HANDLE] --stdin\n"
    "       tavilo-ptt-send --help | --version\n"
    "  FUNCTION 0 is PTT; STATE 1 transmit, 0 receive. Both are signed 64-bit integers, sent at full width.\n"
    "  --window HANDLE: send to this window only, not to every window titled \"TAVILO Kenwood PTT\"\n"
    "  --stdin: one message for each line \"FUNCTION STATE\" of standard input, in order and\n"
    "           back to back; nothing is sent if any line is bad.\n"
    "  Numbers are decimal with an optional sign (-1, +1, 010 is ten) or hexadecimal after 0x (0x1f, -0x1).\n";

// The message's parameters are pointer-sized, so values beyond 32 bits can be tried; the program
// decides what it accepts. A handle is any value but zero.
constexpr tavilo::sender::Ranges kRanges{
    .lowest = std::numeric_limits<long long>::min(),
    .highest = std::numeric_limits<long long>::max(),
    .windowLowest = std::numeric_limits<long long>::min(),
    .windowHighest = std::numeric_limits<long long>::max(),
};

// Application windows carry the title; a window they own (a message box, say) is not one of them.
BOOL CALLBACK collect(HWND hwnd, LPARAM list) {
  char title[sizeof kCaption + 1] = {};
  if (GetWindow(hwnd, GW_OWNER) == nullptr && GetWindowTextA(hwnd, title, static_cast<int>(sizeof title)) > 0 &&
      std::strcmp(title, kCaption) == 0) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = tavilo::tools::answerHelpOrVersion(argc, argv, "tavilo-ptt-send", kUsage)) return *answered;
  const auto line = tavilo::sender::readCommandLine(argc, argv, kRanges);
  if (!line.command) return tavilo::tools::refuse("tavilo-ptt-send", line.fault, kUsage);
  std::vector<tavilo::sender::Request> requests;
  if (line.command->fromStdin) {
    auto read = tavilo::sender::readRequestLines(stdin, kRanges);
    if (!read) return 2;
    requests = std::move(*read);
  } else {
    requests.push_back(line.command->request);
  }

  std::vector<HWND> targets;
  if (line.command->window) {
    targets.push_back(reinterpret_cast<HWND>(static_cast<std::intptr_t>(*line.command->window)));
  } else {
    EnumWindows(&collect, reinterpret_cast<LPARAM>(&targets));
  }

  // A window counts as reached when it took every message; one that failed once gets no more, so a
  // hung window costs one time-out, not one for each line.
  std::vector<bool> failed(targets.size(), false);
  const UINT message = RegisterWindowMessageA(kMessageName);
  if (message == 0) failed.assign(targets.size(), true);
  for (std::size_t t = 0; t < targets.size(); ++t) {
    if (!IsWindow(targets[t])) failed[t] = true;
  }
  for (const tavilo::sender::Request& request : requests) {
    for (std::size_t t = 0; t < targets.size(); ++t) {
      if (failed[t]) continue;
      DWORD_PTR answer = 0;
      if (SendMessageTimeoutA(targets[t], message, static_cast<WPARAM>(request.function),
                              static_cast<LPARAM>(request.state), SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &answer) == 0) {
        failed[t] = true;
      }
    }
  }
  int reached = 0;
  for (std::size_t t = 0; t < targets.size(); ++t) {
    if (!failed[t]) ++reached;
  }
  std::printf("reached %d window%s\n", reached, reached == 1 ? "" : "s");
  return reached > 0 ? 0 : 1;
}
