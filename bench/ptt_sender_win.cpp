// The host's half of the Wine benchmark: a Windows process that sends the registered message for each
// "FUNCTION STATE" line on its standard input, as the real host would: to the program's main windows.
#include <windows.h>

#include <cstdio>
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

int main() {
  tavilo::tools::HostLinkWin link(awaitMainWindows(), kAnswerTimeoutMs);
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
