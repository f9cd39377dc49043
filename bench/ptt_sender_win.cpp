// The host's half of the Wine benchmark: a Windows process that sends the registered message to the
// program's window for each "FUNCTION STATE" line on its standard input, as the real host would.
#include <windows.h>

#include <cstdio>

int main() {
  const UINT message = RegisterWindowMessageA("TAVILOFUNC");
  HWND window = nullptr;
  for (int tries = 0; window == nullptr && tries < 2000; ++tries) {
    window = FindWindowA(nullptr, "TAVILO Kenwood PTT");
    if (window == nullptr) Sleep(10);
  }
  if (message == 0 || window == nullptr) {
    std::fprintf(stdout, "no window\n");
    return 1;
  }
  std::fprintf(stdout, "ready\n");
  std::fflush(stdout);
  long function = 0, state = 0;
  while (std::fscanf(stdin, "%ld %ld", &function, &state) == 2)
    SendMessageA(window, message, static_cast<WPARAM>(function), static_cast<LPARAM>(state));
  return 0;
}
