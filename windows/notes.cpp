// What the core tells the user beside the controls: the time of day its notes on the lamp's tooltip
// carry, and a problem reported where a debugger sees it.
#include <cstdio>
#include <string>

#include "windows/window.h"

namespace tavilo {

std::string WindowWin::timeOfDay() const {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
  return text;
}

void WindowWin::reportProblem(std::string_view line) {
  // A GUI program has no console: a debugger or DebugView shows the line.
  OutputDebugStringA(("tavilo-ptt: " + std::string(line) + "\n").c_str());
}

}  // namespace tavilo
