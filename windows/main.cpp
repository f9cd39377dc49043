// The Windows program: creates the window hidden, runs the start-up sequence, shows it, then runs the
// message loop. Host messages are served from the hook on, also inside the start-up's message boxes.
#include <winsock2.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "mainwindow/command_line.h"
#include "mainwindow/form.h"
#include "serial/serial_control.h"
#include "windows/crash_release.h"
#include "windows/message_hook.h"
#include "windows/serial_device.h"
#include "windows/settings_store.h"
#include "windows/share_sockets.h"
#include "windows/window.h"

namespace {

// A program without a console answers its command line in a box. It is titled with the command's name,
// not the window's caption: a box without an owner titled like the window would be taken for one by
// the host's search.
int answerInABox(const tavilo::CommandLineAnswer& answer) {
  MessageBoxA(nullptr, answer.text.c_str(), "tavilo-ptt.exe", MB_OK);
  return answer.exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // The C runtime's split of the command line, as a console program's main() gets it.
  const tavilo::CommandLineAnswer answer = tavilo::readCommandLine(
      std::vector<std::string_view>(__argv + 1, __argv + __argc), tavilo::CommandLineStyle::windowsProgram);
  if (answer.action != tavilo::CommandLineAnswer::Action::run) return answerInABox(answer);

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
