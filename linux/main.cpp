// The Linux program: creates the window and its parts, runs the start-up sequence, then the event loop.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

#include "linux/close_request.h"
#include "linux/message_hook.h"
#include "linux/serial_device.h"
#include "linux/settings_store.h"
#include "linux/share_sockets.h"
#include "linux/shutdown.h"
#include "linux/window.h"
#include "mainwindow/command_line.h"
#include "mainwindow/form.h"
#include "serial/serial_control.h"

namespace {

bool g_quitRequested = false;

// The end as closing the window makes it: a transmitter left keyed goes back to receive, the port and
// its lock file are released, the event loop ends.
void endNow(QWidget& window) {
  g_quitRequested = true;
  // The end may come while a message box waits: at start-up, before the event loop runs, or later.
  if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  window.close();
  QCoreApplication::quit();
}

// Qt aborts when it cannot reach the display; the user gets one plain line instead, and the exit code
// the usage names.
bool displayOpens() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool opens = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return opens;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before Qt sees the arguments: --help and --version need no display, and Qt's own options
  // are not the program's.
  const tavilo::CommandLineAnswer answer =
      tavilo::readCommandLine(std::vector<std::string_view>(argv + 1, argv + argc), tavilo::CommandLineStyle::linuxProgram);
  if (answer.action != tavilo::CommandLineAnswer::Action::run) {
    std::fputs(answer.text.c_str(), answer.action == tavilo::CommandLineAnswer::Action::refuse ? stderr : stdout);
    return answer.exitCode;
  }
  if (!displayOpens()) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "tavilo-ptt: %s\n", tavilo::cannotOpenDisplay(display != nullptr ? display : "").c_str());
    return tavilo::kNoDisplay;
  }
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
  tavilo::ShareSocketsQt sockets;
  tavilo::Form form(comport, store, window, hook);
  window.attach(form);
  hook.attach(form);
  sockets.attach(form.shareThrough(sockets));
  line.onBytesArrived([&form] { form.radioBytesArrived(); });
  const tavilo::EndOnExit endOnExit(form, window, line);
  // Before the port first opens: from then on a crash while keyed still sends the release.
  const tavilo::ReleaseOnFatalSignals fatalRelease(form.emergencyRelease(), line.descriptorForRelease());

  // First among the window's client messages: a signal's end comes before the host requests queued.
  tavilo::endOnSignals(window, form, [&window] { endNow(window); });
  tavilo::endOnCloseRequestUnderBox(window, [&window] { endNow(window); });
  form.load();
  if (g_quitRequested) return 0;
  window.show();
  return app.exec();
}
