// tavilo-ptt-send FUNCTION STATE | --stdin [--window HANDLE]: plays the host program on Windows. Registers
// the host message and sends it to every top-level window titled like the program (or to one handle);
// with --stdin one message for each "FUNCTION STATE" line of standard input, back to back, in that order.
// Prints how many windows it reached. Exit 0: at least one, 1: none, 2: bad arguments or input.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tools/request_lines.h"

namespace {

constexpr char kMessageName[] = "TAVILOFUNC";
constexpr char kCaption[] = "TAVILO Kenwood PTT";
// A window that does not answer within this time is not counted; the sender must not hang on it.
constexpr UINT kAnswerTimeoutMs = 5000;

struct Request {
  long long function = 0;
  long long state = 0;
};

int usage() {
  std::fprintf(stderr,
               "usage: tavilo-ptt-send FUNCTION STATE [--window HANDLE]\n"
               "       tavilo-ptt-send --stdin [--window HANDLE]\n"
               "  FUNCTION 0 is PTT; STATE 1 transmit, 0 receive. Both are sent at full width.\n"
               "  HANDLE: a window handle, decimal or 0x-hexadecimal.\n"
               "  --stdin: one message for each line \"FUNCTION STATE\" of standard input, in order and\n"
               "           back to back; nothing is sent if any line is bad.\n");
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

std::optional<std::vector<Request>> readRequests(std::FILE* in) {
  return tavilo::sender::readRequestLines<Request>(
      in,
      [](const std::string& function, const std::string& state) -> std::optional<Request> {
        Request r;
        if (!parseNumber(function.c_str(), r.function) || !parseNumber(state.c_str(), r.state)) return std::nullopt;
        return r;
      },
      "two signed integers");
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
  bool fromStdin = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0) {
      if (i + 1 >= argc || handleText != nullptr) return usage();
      handleText = argv[++i];
    } else if (std::strcmp(argv[i], "--stdin") == 0) {
      fromStdin = true;
    } else {
      positional.push_back(argv[i]);
    }
  }
  std::vector<Request> requests;
  if (fromStdin) {
    if (!positional.empty()) return usage();
  } else {
    Request request;
    if (positional.size() != 2 || !parseNumber(positional[0], request.function) ||
        !parseNumber(positional[1], request.state)) {
      return usage();
    }
    requests.push_back(request);
  }

  std::vector<HWND> targets;
  if (handleText != nullptr) {
    long long handle = 0;
    if (!parseNumber(handleText, handle) || handle == 0) return usage();
    targets.push_back(reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle)));
  }
  if (fromStdin) {
    auto read = readRequests(stdin);
    if (!read) return 2;
    requests = std::move(*read);
  }
  if (handleText == nullptr) EnumWindows(&collect, reinterpret_cast<LPARAM>(&targets));

  // A window counts as reached when it took every message; one that failed once gets no more, so a
  // hung window costs one time-out, not one for each line.
  std::vector<bool> failed(targets.size(), false);
  const UINT message = RegisterWindowMessageA(kMessageName);
  if (message == 0) failed.assign(targets.size(), true);
  for (std::size_t t = 0; t < targets.size(); ++t) {
    if (!IsWindow(targets[t])) failed[t] = true;
  }
  for (const Request& request : requests) {
    for (std::size_t t = 0; t < targets.size(); ++t) {
      if (failed[t]) continue;
      DWORD_PTR answer = 0;
      if (SendMessageTimeoutA(targets[t], message, static_cast<WPARAM>(request.function),
                              static_cast<LPARAM>(request.state), SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &answer) == 0) {
        failed[t] = true;
      }
    }
  }
  int reached = 0;
  for (std::size_t t = 0; t < targets.size(); ++t) {
    if (!failed[t]) ++reached;
  }
  std::printf("reached %d window%s\n", reached, reached == 1 ? "" : "s");
  return reached > 0 ? 0 : 1;
}
