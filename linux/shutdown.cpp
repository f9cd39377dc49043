// The ending signals reach the event loop through a socket pair; a fatal signal's handler writes the
// release itself; the exit hook reaches the core from within exit().
#include "linux/shutdown.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

#include "linux/client_messages.h"

namespace tavilo {
namespace {

int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_endRequested = 0;

void onSignal(int) {
  g_endRequested = 1;
  const char byte = 1;
  (void)!::write(g_signalPipe[1], &byte, 1);
}

// Every signal whose default is to end the process, but for the faults (SIGSEGV and the like): each
// ends the program as closing the window does.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,   SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT};

constexpr int kFatalSignals[] = {SIGABRT, SIGBUS, SIGSEGV, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
// What each fatal signal did before the last resort was installed: the default, or a sanitizer's report.
struct sigaction g_fatalBefore[std::size(kFatalSignals)];
// Which of them the last resort took over: the others were left as they were.
bool g_fatalTaken[std::size(kFatalSignals)] = {};
// Set while a ReleaseOnFatalSignals lives: they point into main's frame, which ends before exit()'s
// handlers and the static objects' destructors run.
std::atomic<const EmergencyRelease*> g_release = nullptr;
std::atomic<const std::atomic<int>*> g_releaseLine = nullptr;
// A stack overflow leaves no stack to run the handler on.
alignas(16) char g_fatalStack[64 * 1024];

void releaseThenGoOn(int number) {
  const int savedErrno = errno;
  const EmergencyRelease* release = g_release.load();
  const std::atomic<int>* line = g_releaseLine.load();
  const int fd = release != nullptr && line != nullptr ? line->load() : -1;
  if (fd >= 0) {
    const std::string_view bytes = release->bytes();
    std::size_t done = 0;
    // The line is non-blocking: a stalled one gives up at once rather than hold up the crash.
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
  }
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] == number) sigaction(number, &g_fatalBefore[i], nullptr);
  }
  // Blocked while this handler runs: the signal comes again as it returns, to what it did before.
  ::raise(number);
  errno = savedErrno;
}

struct Running {
  Form* form = nullptr;
  WindowQt* window = nullptr;
  SerialDevice* line = nullptr;
};
Running g_running;

void announceEnd() {
  if (g_running.form == nullptr) return;
  g_running.window->leaveDisplay();
  g_running.form->closing();
  (void)g_running.line->close();
}

}  // namespace

void endOnSignals(QWidget& window, const Form& form, std::function<void()> end) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [end] {
    char byte;
    (void)!::read(g_signalPipe[0], &byte, 1);
    end();
  });
  // Qt hands the notifier over only after the X events already read: with thousands of host requests
  // queued, the end would come after all of them. The flag is looked at before each client message to
  // the window, and the program ends once.
  if (ClientMessages* messages = ClientMessages::of(window)) {
    messages->addReader([&form, end](const ClientMessage&) {
      if (g_endRequested != 0 && !form.ended()) end();
      return false;
    });
  }
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a call blocked in the kernel returns, and the end is not held up by it.
  action.sa_flags = 0;
  for (int s : kEndingSignals) sigaction(s, &action, nullptr);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaction(s, &action, nullptr);
  // A broken pipe or socket is an error of the call that met it, not the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
}

ReleaseOnFatalSignals::ReleaseOnFatalSignals(const EmergencyRelease& release, const std::atomic<int>& line) {
  g_release = &release;
  g_releaseLine = &line;
  stack_t stack{};
  stack.ss_sp = g_fatalStack;
  stack.ss_size = sizeof g_fatalStack;
  (void)sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = releaseThenGoOn;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK;
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    // One the program was started with ignored stays ignored: it ends nothing, so nothing is released.
    if (sigaction(kFatalSignals[i], nullptr, &g_fatalBefore[i]) != 0 || g_fatalBefore[i].sa_handler == SIG_IGN)
      continue;
    g_fatalTaken[i] = sigaction(kFatalSignals[i], &action, nullptr) == 0;
  }
}

ReleaseOnFatalSignals::~ReleaseOnFatalSignals() {
  // The handlers first: a fault from here on does what it did before, and none finds a release that
  // is gone.
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (g_fatalTaken[i]) sigaction(kFatalSignals[i], &g_fatalBefore[i], nullptr);
    g_fatalTaken[i] = false;
  }
  g_release = nullptr;
  g_releaseLine = nullptr;
}

EndOnExit::EndOnExit(Form& form, WindowQt& window, SerialDevice& line) {
  g_running = {&form, &window, &line};
  std::atexit(announceEnd);
}

EndOnExit::~EndOnExit() { g_running = {}; }

}  // namespace tavilo
