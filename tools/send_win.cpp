// tavilo-ptt-send FUNCTION STATE [--window HANDLE]: plays the host program on Windows. Registers the
// host message and sends it to every top-level window titled like the program (or to one handle),
// then prints how many windows it reached. Exit 0: at least one, 1: none, 2: bad arguments.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char kMessageName[] = "TAVILOFUNC";
constexpr char kCaption[] = "TAVILO Kenwood PTT";
// A window that does not answer within this time is not counted; the sender must not hang on it.
constexpr UINT kAnswerTimeoutMs = 5000;

int usage() {
  std::fprintf(stderr,
               "usage: tavilo-ptt-send FUNCTION STATE [--window HANDLE]\n"
               "  FUNCTION 0 is PTT; STATE 1 transmit, 0 receive. Both are sent at full width.\n"
               "  HANDLE: a window handle, decimal or 0x-hexadecimal.\n");
  return 2;
}

// Signed, pointer-sized, decimal or 0x-hexadecimal; the program decides what it accepts.
bool parseNumber(const char* text, long long& value) {
  if (text == nullptr || *text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtoll(text, &end, 0);
  return errno == 0 && end != nullptr && *end == '\0';
}

// Application windows carry the title; a window they own (a message box, say) is not one of them.
BOOL CALLBACK collect(HWND hwnd, LPARAM list) {
  char title[sizeof kCaption + 1] = {};
  if (GetWindow(hwnd, GW_OWNER) == nullptr && GetWindowTextA(hwnd, title, static_cast<int>(sizeof title)) > 0 &&
      std::strcmp(title, kCaption) == 0) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> positional;
  const char* handleText = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0) {
      if (i + 1 >= argc || handleText != nullptr) return usage();
      handleText = argv[++i];
    } else {
      positional.push_back(argv[i]);
    }
  }
  long long function = 0;
  long long state = 0;
  if (positional.size() != 2 || !parseNumber(positional[0], function) || !parseNumber(positional[1], state)) {
    return usage();
  }

  std::vector<HWND> targets;
  if (handleText != nullptr) {
    long long handle = 0;
    if (!parseNumber(handleText, handle) || handle == 0) return usage();
    targets.push_back(reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle)));
  } else {
    EnumWindows(&collect, reinterpret_cast<LPARAM>(&targets));
  }

  const UINT message = RegisterWindowMessageA(kMessageName);
  int reached = 0;
  if (message != 0) {
    for (HWND target : targets) {
      if (!IsWindow(target)) continue;
      DWORD_PTR answer = 0;
      if (SendMessageTimeoutA(target, message, static_cast<WPARAM>(function), static_cast<LPARAM>(state),
                              SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &answer) != 0) {
        ++reached;
      }
    }
  }
  std::printf("reached %d window%s\n", reached, reached == 1 ? "" : "s");
  return reached > 0 ? 0 : 1;
}
