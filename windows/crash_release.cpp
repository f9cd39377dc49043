// The crash filter: it runs on whichever thread crashed, with the program in an unknown state, so it
// touches nothing but the release bytes and the line's handle, and writes them once.
#include "windows/crash_release.h"

#include <windows.h>

namespace tavilo {
namespace {

const EmergencyRelease* g_release = nullptr;
const SerialDeviceWin* g_line = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_previous = nullptr;
volatile LONG g_written = 0;

LONG WINAPI releaseThenGoOn(EXCEPTION_POINTERS* crash) {
  // A crash inside this filter, or in a second thread, must not write the bytes a second time.
  if (InterlockedExchange(&g_written, 1) == 0 && g_release != nullptr && g_line != nullptr) {
    const std::string_view bytes = g_release->bytes();
    const HANDLE line = g_line->openLine();
    if (!bytes.empty() && line != INVALID_HANDLE_VALUE) {
      // Bounded by the line's write time-outs, as every command is.
      DWORD written = 0;
      (void)WriteFile(line, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
  }
  // The crash goes on as it would have: the filter before this one, or the system's own handling.
  return g_previous != nullptr ? g_previous(crash) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

CrashRelease::CrashRelease(const EmergencyRelease& release, const SerialDeviceWin& line) {
  g_release = &release;
  g_line = &line;
  g_previous = SetUnhandledExceptionFilter(&releaseThenGoOn);
}

CrashRelease::~CrashRelease() {
  SetUnhandledExceptionFilter(g_previous);
  g_release = nullptr;
  g_line = nullptr;
}

}  // namespace tavilo
