// The crash nets: they run on whichever thread crashed, with the program in an unknown state, so they
// touch nothing but the release bytes and the line's handle, and the bytes go out once whichever net
// is reached first, and however many are.
#include "windows/crash_release.h"

#include <windows.h>

#include <csignal>
#include <exception>

namespace tavilo {
namespace {

const EmergencyRelease* g_release = nullptr;
const SerialDeviceWin* g_line = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
void (*g_previousAbort)(int) = SIG_DFL;
std::terminate_handler g_previousTerminate = nullptr;
volatile LONG g_written = 0;

void releaseOnce() {
  // A crash inside a net, or in a second thread, must not write the bytes a second time.
  if (InterlockedExchange(&g_written, 1) != 0 || g_release == nullptr || g_line == nullptr) return;
  const std::string_view bytes = g_release->bytes();
  const HANDLE line = g_line->openLine();
  if (bytes.empty() || line == INVALID_HANDLE_VALUE) return;
  // Bounded by the line's write time-outs, as every command is.
  DWORD written = 0;
  (void)WriteFile(line, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

LONG WINAPI releaseThenGoOn(EXCEPTION_POINTERS* crash) {
  releaseOnce();
  // The crash goes on as it would have: the filter before this one, or the system's own handling.
  return g_previousFilter != nullptr ? g_previousFilter(crash) : EXCEPTION_CONTINUE_SEARCH;
}

// abort() raises SIGABRT and then ends the process with _exit(3): no exception, so the filter above
// never runs. An uncaught C++ exception and a failed assertion both end there.
void releaseThenAbort(int signal) {
  releaseOnce();
  // The end it would have been: the handler before this one, or the C runtime's own (exit status 3).
  std::signal(SIGABRT, g_previousAbort);
  std::raise(signal);
}

// An uncaught C++ exception reaches std::terminate, whose handler ends in abort(); the C runtime may
// show its message about the abort before it raises SIGABRT, and the radio is released before that.
[[noreturn]] void releaseThenTerminate() {
  releaseOnce();
  if (g_previousTerminate != nullptr) g_previousTerminate();
  std::abort();
}

}  // namespace

CrashRelease::CrashRelease(const EmergencyRelease& release, const SerialDeviceWin& line) {
  g_release = &release;
  g_line = &line;
  g_previousFilter = SetUnhandledExceptionFilter(&releaseThenGoOn);
  g_previousAbort = std::signal(SIGABRT, &releaseThenAbort);
  if (g_previousAbort == SIG_ERR) g_previousAbort = SIG_DFL;
  g_previousTerminate = std::set_terminate(&releaseThenTerminate);
}

CrashRelease::~CrashRelease() {
  std::set_terminate(g_previousTerminate);
  std::signal(SIGABRT, g_previousAbort);
  SetUnhandledExceptionFilter(g_previousFilter);
  g_release = nullptr;
  g_line = nullptr;
}

}  // namespace tavilo
