// tavilo-radio-sim: a radio on a pseudo-terminal. Prints the device path to map as COM1 on its first
// line, then every command it receives (up to each ';') with a timestamp, and answers like a Kenwood of
// the TS-590 family. Ends on Ctrl-C or SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "tools/kenwood_radio.h"
#include "tools/pty_pair.h"
#include "tools/radio_sim_options.h"
#include "tools/tool_options.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kUsage[] =
    "usage: tavilo-radio-sim [--id NUMBER] [--silent] [--baud RATE] [--delay MS] [--auto-info MS] [--noise MS]\n"
    "       tavilo-radio-sim --help | --version\n"
    "  Opens a pseudo-terminal as a radio and prints its device path on the first line; map COM1 to it\n"
    "  ([Ports] COM1=PATH in VELM.ini). Then prints every command it receives, up to each ';', with a\n"
    "  timestamp, and answers like a Kenwood of the TS-590 family: \"ID;\" with its model number, \"IF;\"\n"
    "  with its status line (the transmit flag follows \"TX;\", \"TX0;\", \"TX1;\", \"TX2;\" and \"RX;\"),\n"
    "  \"FA;\" and \"FB;\" with the VFOs' frequencies (\"FA00007074000;\" sets one), \"MD;\" with the mode\n"
    "  (\"MD3;\" sets it), \"FV;\" with its firmware (1.04), \"PS;\" with its power status (\"PS0;\" switches\n"
    "  it off: then it answers only \"PS;\", until \"PS1;\"), \"AI;\" with its auto-information setting, and\n"
    "  \"?;\" to anything else. Ctrl-C or SIGTERM ends it.\n"
    "  --id NUMBER     the model number \"ID;\" answers, 0 to 999 (default 23, a TS-590SG: \"ID023;\";\n"
    "                  19 a TS-2000, 21 a TS-590S, 24 a TS-890S)\n"
    "  --silent        answers nothing, as a radio that is off or on another port\n"
    "  --baud RATE     hears and answers only while the line is set to this speed (4800, 9600, 19200,\n"
    "                  38400, 57600 or 115200), as a radio set to it; at another it neither answers nor\n"
    "                  acts on what it hears (the commands are printed all the same)\n"
    "  --delay MS      answers MS milliseconds late (0 to 60000)\n"
    "  --auto-info MS  sends its status line, unasked, every MS milliseconds, as a radio with\n"
    "                  auto-information on does when it is tuned\n"
    "  --noise MS      sends 16 random bytes without ';' every MS milliseconds, as a noisy line does\n";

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

// The radio's UART does not wait for the computer: what the line cannot take now is lost, as it would be.
void send(int fd, const std::string& bytes) {
  if (write(fd, bytes.data(), bytes.size()) < 0 && errno != EAGAIN && errno != EIO) {
    std::perror("tavilo-radio-sim: write");
  }
}

// The radio and its line: what it hears, what it answers and when.
class Sim {
 public:
  Sim(const tavilo::tools::RadioSimOptions& options, int fd)
      : options_(options), fd_(fd), radio_(tavilo::tools::KenwoodRadio::Setup{.model = options.model}) {
    const auto now = Clock::now();
    nextStatus_ = now + std::chrono::milliseconds(options.autoInformationMs);
    nextNoise_ = now + std::chrono::milliseconds(options.noiseMs);
  }

  // Read at each command, as the program may set the line again at any time.
  bool lineAtOurSpeed() const { return !options_.baud || tavilo::tools::lineSpeed(fd_) == options_.baud; }

  void heard(const std::string& command) {
    if (!lineAtOurSpeed()) return;
    std::string answer = radio_.heard(command);
    if (options_.silent || answer.empty()) return;
    due_.emplace_back(Clock::now() + std::chrono::milliseconds(options_.delayMs), std::move(answer));
  }

  // Sends what is due; how long until something else is.
  int tick() {
    const auto now = Clock::now();
    while (!due_.empty() && due_.front().first <= now) {
      send(fd_, due_.front().second);
      due_.pop_front();
    }
    if (options_.autoInformationMs > 0 && now >= nextStatus_) {
      if (lineAtOurSpeed() && radio_.powerOn()) send(fd_, radio_.statusLine());
      nextStatus_ = now + std::chrono::milliseconds(options_.autoInformationMs);
    }
    if (options_.noiseMs > 0 && now >= nextNoise_) {
      send(fd_, noise());
      nextNoise_ = now + std::chrono::milliseconds(options_.noiseMs);
    }
    auto next = now + std::chrono::milliseconds(200);
    if (!due_.empty()) next = std::min(next, due_.front().first);
    if (options_.autoInformationMs > 0) next = std::min(next, nextStatus_);
    if (options_.noiseMs > 0) next = std::min(next, nextNoise_);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::max<long long>(wait, 0) + 1);
  }

 private:
  std::string noise() {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes;
    while (bytes.size() < 16) {
      const char c = static_cast<char>(byte(random_));
      if (c != ';') bytes += c;
    }
    return bytes;
  }

  tavilo::tools::RadioSimOptions options_;
  int fd_;
  tavilo::tools::KenwoodRadio radio_;
  std::deque<std::pair<Clock::time_point, std::string>> due_;
  Clock::time_point nextStatus_, nextNoise_;
  std::minstd_rand random_{std::random_device{}()};
};

}  // namespace

int main(int argc, char** argv) {
  constexpr char kName[] = "tavilo-radio-sim";
  if (const auto answered = tavilo::tools::answerHelpOrVersion(argc, argv, kName, kUsage)) return *answered;
  const auto parsed = tavilo::tools::parseRadioSimOptions(argc, argv);
  if (const auto* fault = std::get_if<std::string>(&parsed)) return tavilo::tools::refuse(kName, *fault, kUsage);
  const auto& options = std::get<tavilo::tools::RadioSimOptions>(parsed);

  // Holding our copy of the line open keeps it alive while the program closes and reopens it.
  tavilo::tools::PtyPair radio;
  if (!radio.opened()) {
    std::perror("tavilo-radio-sim: pseudo-terminal");
    return 1;
  }
  fcntl(radio.radio(), F_SETFL, fcntl(radio.radio(), F_GETFL) | O_NONBLOCK);
  const char* path = radio.linePath().c_str();

  struct sigaction action{};
  action.sa_handler = stop;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  std::printf("%s\n", path);
  std::fflush(stdout);
  std::fprintf(stderr, "tavilo-radio-sim: map COM1 to %s ([Ports] COM1=%s in VELM.ini); Ctrl-C ends\n", path, path);

  Sim sim(options, radio.radio());
  std::string pending;
  while (!g_stop) {
    pollfd p{radio.radio(), POLLIN, 0};
    const int ready = poll(&p, 1, sim.tick());
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char buffer[256];
    const ssize_t n = read(radio.radio(), buffer, sizeof buffer);
    if (n <= 0) continue;
    for (ssize_t i = 0; i < n; ++i) {
      pending += buffer[i];
      if (buffer[i] == ';') {
        printCommand(pending);
        sim.heard(pending);
        pending.clear();
      }
    }
  }
  if (!pending.empty()) printCommand(pending);
  return 0;
}
