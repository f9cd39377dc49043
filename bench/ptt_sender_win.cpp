// The host's half of the Wine benchmark: a Windows process that sends the registered message for each
// "FUNCTION STATE" line on its standard input, as the real host would: to the program's main windows,
// or with --window HANDLE to that one window (the bare client's, which is not titled like the program).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "tools/host_link_win.h"

namespace {

// Long enough for Wine to start the program; the benchmark waits for "ready" no longer than this.
constexpr int kFindTries = 2000;
constexpr DWORD kFindPauseMs = 10;
// A window that does not answer in this time has failed the run, which the benchmark sees as missing
// answers at the radio.
constexpr UINT kAnswerTimeoutMs = 5000;

std::vector<HWND> awaitMainWindows() {
  std::vector<HWND> found;
  for (int tries = 0; found.empty() && tries < kFindTries; ++tries) {
    found = tavilo::tools::findMainWindows();
    if (found.empty()) Sleep(kFindPauseMs);
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<HWND> window;
  if (argc == 3 && std::strcmp(argv[1], "--window") == 0) {
    window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(std::strtoll(argv[2], nullptr, 0)));
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: ptt_sender_win [--window HANDLE]\n");
    return 2;
  }
  tavilo::tools::HostLinkWin link(window ? std::vector<HWND>{*window} : awaitMainWindows(), kAnswerTimeoutMs);
  if (link.reached() == 0) {
    std::fprintf(stdout, "no window\n");
    return 1;
  }
  std::fprintf(stdout, "ready\n");
  std::fflush(stdout);
  long function = 0, state = 0;
  while (std::fscanf(stdin, "%ld %ld", &function, &state) == 2) link.send(function, state);
  return link.reached() > 0 ? 0 : 1;
}
