// The Windows program: creates the window hidden, runs the start-up sequence, shows it, then runs the
// message loop. Host messages are served from the hook on, also inside the start-up's message boxes.
#include <winsock2.h>

#include <windows.h>

#include <commctrl.h>

#include "mainwindow/form.h"
#include "serial/serial_control.h"
#include "windows/crash_release.h"
#include "windows/message_hook.h"
#include "windows/serial_device.h"
#include "windows/settings_store.h"
#include "windows/share_sockets.h"
#include "windows/window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);

  tavilo::WindowWin window(instance);
  if (!window.created()) return 1;
  tavilo::SerialDeviceWin device;
  tavilo::SerialControl comport(device);
  tavilo::SettingsStoreWin store;
  tavilo::MessageHookWin hook(window.handle());
  tavilo::ShareSocketsWin sockets(window.handle(), tavilo::win32::kShareSocketMessage);
  tavilo::Form form(comport, store, window, hook);
  // From before the port first opens: a crash from here on releases a keyed radio.
  const tavilo::CrashRelease crashRelease(form.emergencyRelease(), device);
  window.attach(form);
  hook.attach(form);
  sockets.attach(form.shareThrough(sockets));
  window.onShareSocketMessage([&sockets](WPARAM wParam, LPARAM lParam) { sockets.event(wParam, lParam); });

  form.load();
  window.show();

  MSG msg{};
  int result = 0;
  for (;;) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      result = static_cast<int>(msg.wParam);
      break;
    }
    if (got == -1) {
      result = 1;
      break;
    }
    if (!window.preTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // However the loop ended: a failed wait for a message (under Wine, what a SIGSEGV, SIGBUS or SIGILL
  // from outside does) ends the program too, and only the first announcement of the end counts.
  form.closing();
  return result;
}
