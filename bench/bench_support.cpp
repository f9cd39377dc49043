// Clock, statistics and pty plumbing shared by the benchmarks.
#include "bench/bench_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace tavilo::bench {

std::int64_t nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

void sleepUntilNs(std::int64_t deadline) {
  timespec ts{static_cast<time_t>(deadline / 1'000'000'000), static_cast<long>(deadline % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
  }
}

Summary summarize(std::vector<std::int64_t> samples) {
  if (samples.empty()) return {NAN, NAN, NAN, NAN};
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) {
    const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples.size())));
    return static_cast<double>(samples[std::min(samples.size() - 1, i == 0 ? 0 : i - 1)]) / 1000.0;
  };
  return {at(0.5), at(0.9), at(0.99), static_cast<double>(samples.back()) / 1000.0};
}

Pty::Pty() {
  if (!opened()) throw std::runtime_error("no pseudo-terminal");
  releaseLine();
}

int openLine(const std::string& path) {
  const int line = open(path.c_str(), O_RDWR | O_NOCTTY);
  termios raw{};
  if (line >= 0 && tcgetattr(line, &raw) == 0) {
    cfmakeraw(&raw);
    tcsetattr(line, TCSANOW, &raw);
  }
  return line;
}

std::string readBytes(int fd, std::size_t want, int timeoutMs, std::int64_t* firstByteNs) {
  std::string got;
  const std::int64_t deadline = nowNs() + std::int64_t{timeoutMs} * 1'000'000;
  while (got.size() < want) {
    const std::int64_t left = (deadline - nowNs()) / 1'000'000;
    if (left < 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
    if (got.empty() && firstByteNs != nullptr) *firstByteNs = nowNs();
    char buf[64];
    const ssize_t n = read(fd, buf, std::min(sizeof buf, want - got.size()));
    if (n <= 0) {
      // A pty master reads EIO while no one holds the slave open; wait for the program to open it.
      usleep(1000);
      continue;
    }
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

void drain(int fd) {
  char buf[256];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && read(fd, buf, sizeof buf) > 0) {
  }
}

long residentKiB(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void stopChild(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace tavilo::bench
