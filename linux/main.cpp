// The Linux program: creates the window and its parts, runs the start-up sequence, then the event loop.
#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

#include "linux/close_request.h"
#include "mainwindow/form.h"
#include "linux/window.h"
#include "linux/message_hook.h"
#include "serial/serial_control.h"
#include "linux/serial_device.h"
#include "linux/settings_store.h"

namespace {

int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_endRequested = 0;
bool g_quitRequested = false;

void onSignal(int) {
  g_endRequested = 1;
  const char byte = 1;
  (void)!::write(g_signalPipe[1], &byte, 1);
}

// Every signal whose default is to end the process: a logout (SIGHUP), a kill from a script, a limit
// the system enforces. Each ends the program as closing the window does. Faults (SIGSEGV and the like)
// are left to their defaults: the program's state cannot be trusted there.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,   SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT};

// The end as closing the window makes it: a transmitter left keyed goes back to receive, the port and
// its lock file are released, the event loop ends.
void endNow(QWidget& window) {
  g_quitRequested = true;
  // The end may come while a message box waits: at start-up, before the event loop runs, or later.
  if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  window.close();
  QCoreApplication::quit();
}

void endOnSignals(QWidget& window, tavilo::MessageHookX11& hook, const tavilo::Form& form) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char byte;
    (void)!::read(g_signalPipe[0], &byte, 1);
    endNow(window);
  });
  // Qt hands the notifier over only after the X events already read: with thousands of host requests
  // queued, the end would come after all of them. The hook looks at the flag before each one, and
  // ends the program once.
  hook.endWhen(g_endRequested, [&window, &form] {
    if (!form.ended()) endNow(window);
  });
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

// When the X connection breaks (the X server or XWayland went away), Qt ends the process with exit()
// from the GUI thread and the window never closes: the end is announced to the core from exit.
tavilo::Form* g_running = nullptr;

void announceEnd() {
  if (g_running != nullptr) g_running->closing();
}

struct EndOnExit {
  explicit EndOnExit(tavilo::Form& form) {
    g_running = &form;
    std::atexit(announceEnd);
  }
  ~EndOnExit() { g_running = nullptr; }
  EndOnExit(const EndOnExit&) = delete;
  EndOnExit& operator=(const EndOnExit&) = delete;
};

}  // namespace

int main(int argc, char** argv) {
  // The host link is an X11 client message, whatever the desktop prefers: on Wayland the window
  // lives on XWayland, where the host can reach it.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("tavilo-ptt"));
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addFile(QStringLiteral(":/icons/tavilo-ptt-%1.png").arg(size));
  QApplication::setWindowIcon(icon);

  tavilo::SerialDeviceQt line;
  tavilo::SerialControl comport(line);
  tavilo::SettingsStoreQt store;
  tavilo::WindowQt window;
  tavilo::MessageHookX11 hook(window);
  tavilo::Form form(comport, store, window, hook);
  window.attach(form);
  hook.attach(form);
  line.onBytesArrived([&form] { form.radioBytesArrived(); });
  const EndOnExit endOnExit(form);

  endOnSignals(window, hook, form);
  tavilo::endOnCloseRequestUnderBox(window, [&window] { endNow(window); });
  form.load();
  if (g_quitRequested) return 0;
  window.show();
  return app.exec();
}
