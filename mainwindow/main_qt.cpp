// The Linux program: creates the window and its parts, runs the start-up sequence, then the event loop.
#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

#include "mainwindow/form.h"
#include "mainwindow/window_qt.h"
#include "ptt/message_hook_x11.h"
#include "serial/serial_control.h"
#include "serial/serial_device_qt.h"
#include "settings/settings_store_qt.h"

namespace {

int g_signalPipe[2] = {-1, -1};
bool g_quitRequested = false;

void onSignal(int) {
  const char byte = 1;
  (void)!::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP (a logout, a kill from a script) close the window as the user would: a
// transmitter left keyed goes back to receive, and the serial port and its lock file are released.
void closeOnSignals(QWidget& window) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char byte;
    (void)!::read(g_signalPipe[0], &byte, 1);
    g_quitRequested = true;
    // The signal may come while start-up waits in a message box, before the event loop runs.
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    window.close();
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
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
  const EndOnExit endOnExit(form);

  closeOnSignals(window);
  form.load();
  if (g_quitRequested) return 0;
  window.show();
  return app.exec();
}
