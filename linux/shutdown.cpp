// The ending signals reach the event loop through a socket pair; the exit hook reaches the core from
// within exit().
#include "linux/shutdown.h"

#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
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

Form* g_running = nullptr;

void announceEnd() {
  if (g_running != nullptr) g_running->closing();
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

EndOnExit::EndOnExit(Form& form) {
  g_running = &form;
  std::atexit(announceEnd);
}

EndOnExit::~EndOnExit() { g_running = nullptr; }

}  // namespace tavilo
