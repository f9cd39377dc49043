// The floor of the Windows path under Wine: a client with one window, the registered host message and
// WriteFile to COM1, nothing else. Whatever the Windows program takes beyond this is its own. Its window
// is not titled like the program, so that no host finds it by the caption; it prints "window HANDLE"
// when it is ready.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ptt/host_message.h"

namespace {

HANDLE g_line = INVALID_HANDLE_VALUE;
UINT g_hostMessage = 0;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == g_hostMessage) {
    if (wParam == 0) {
      DWORD written = 0;
      (void)WriteFile(g_line, lParam == 1 ? "TX;" : "RX;", 3, &written, nullptr);
    }
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main() {
  // The port as the program opens it: exclusive, synchronous writes.
  g_line = CreateFileA("\\\\.\\COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  const std::string name(tavilo::kHostMessageName);
  g_hostMessage = RegisterWindowMessageA(name.c_str());
  if (g_line == INVALID_HANDLE_VALUE || g_hostMessage == 0) {
    std::printf("no line or no message\n");
    return 1;
  }
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "TaviloBareClient";
  HWND window = RegisterClassA(&windowClass) == 0
                    ? nullptr
                    : CreateWindowA(windowClass.lpszClassName, "bare Win32 client", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                    nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) {
    std::printf("no window\n");
    return 1;
  }
  std::printf("window 0x%llx\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
  std::fflush(stdout);
  MSG msg{};
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  CloseHandle(g_line);
  return 0;
}
