// tavilo-radio-sim: a radio on a pseudo-terminal. Prints the device path to map as COM1 on its first
// line, then every command it receives (up to each ';') with a timestamp. Ends on Ctrl-C or SIGTERM.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "tools/pty_pair.h"
#include "tools/tool_options.h"

namespace {

constexpr char kUsage[] =
    "usage: tavilo-radio-sim\n"
    "       tavilo-radio-sim --help | --version\n"
    "  Opens a pseudo-terminal as a radio and prints its device path on the first line; map COM1 to it\n"
    "  ([Ports] COM1=PATH in VELM.ini). Then prints every command it receives, up to each ';', with a\n"
    "  timestamp. Ctrl-C or SIGTERM ends it.\n";

volatile sig_atomic_t g_stop = 0;

void stop(int) { g_stop = 1; }

std::string timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03lld", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<long long>(ms));
  return text;
}

void printCommand(const std::string& command) {
  std::string shown;
  for (unsigned char c : command) {
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  std::printf("%s %s\n", timestamp().c_str(), shown.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr char kName[] = "tavilo-radio-sim";
  if (const auto answered = tavilo::tools::answerHelpOrVersion(argc, argv, kName, kUsage)) return *answered;
  if (argc > 1) {
    const std::string_view arg = argv[1];
    const bool option = arg.size() > 1 && arg[0] == '-';
    std::string fault = option ? "unknown option " : "takes no arguments, not ";
    fault += '\'';
    fault += arg;
    fault += '\'';
    return tavilo::tools::refuse(kName, fault, kUsage);
  }
  // Holding our copy of the line open keeps it alive while the program closes and reopens it.
  tavilo::tools::PtyPair radio;
  if (!radio.opened()) {
    std::perror("tavilo-radio-sim: pseudo-terminal");
    return 1;
  }
  const char* path = radio.linePath().c_str();

  struct sigaction action{};
  action.sa_handler = stop;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  std::printf("%s\n", path);
  std::fflush(stdout);
  std::fprintf(stderr, "tavilo-radio-sim: map COM1 to %s ([Ports] COM1=%s in VELM.ini); Ctrl-C ends\n", path, path);

  std::string pending;
  while (!g_stop) {
    pollfd p{radio.radio(), POLLIN, 0};
    const int ready = poll(&p, 1, 200);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char buffer[256];
    const ssize_t n = read(radio.radio(), buffer, sizeof buffer);
    if (n <= 0) continue;
    for (ssize_t i = 0; i < n; ++i) {
      pending += buffer[i];
      if (buffer[i] == ';') {
        printCommand(pending);
        pending.clear();
      }
    }
  }
  if (!pending.empty()) printCommand(pending);
  return 0;
}
