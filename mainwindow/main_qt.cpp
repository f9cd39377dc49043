// The Linux program: creates the window and its parts, runs the start-up sequence, then the event loop.
#include <QApplication>
#include <QIcon>

#include "mainwindow/form.h"
#include "mainwindow/window_qt.h"
#include "ptt/message_hook_x11.h"
#include "serial/serial_control.h"
#include "serial/serial_device_qt.h"
#include "settings/settings_store_qt.h"

int main(int argc, char** argv) {
  // The host link is an X11 client message; on a Wayland desktop it works through XWayland.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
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

  form.load();
  window.show();
  return app.exec();
}
