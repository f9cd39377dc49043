// A pseudo-terminal pair for the in-process tests: the radio's end, and the path the program opens.
#pragma once

#include <QString>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace tavilo::test {

class PtyLine {
 public:
  PtyLine() {
    if (::openpty(&radio_, &line_, nullptr, nullptr, nullptr) != 0) return;
    termios raw{};
    ::tcgetattr(line_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(line_, TCSANOW, &raw);
    path_ = QString::fromLocal8Bit(::ttyname(line_));
  }
  ~PtyLine() {
    closeRadio();
    if (line_ >= 0) ::close(line_);
  }
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  const QString& path() const { return path_; }
  int lineFd() const { return line_; }
  void closeRadio() {
    if (radio_ >= 0) ::close(radio_);
    radio_ = -1;
  }

  // What arrived at the radio's end: reads until `expected` bytes came or the line stayed quiet.
  std::string read(std::size_t expected, int quietMs = 300) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{radio_, POLLIN, 0};
      const int wait = got.size() >= expected ? quietMs : 50;
      if (::poll(&p, 1, wait) <= 0) {
        if (got.size() >= expected) break;
        continue;
      }
      char buffer[4096];
      const ssize_t n = ::read(radio_, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

  // Fills the line's output queue, as a radio that reads nothing would; returns how many bytes it took.
  std::size_t fill() {
    ::fcntl(line_, F_SETFL, ::fcntl(line_, F_GETFL) | O_NONBLOCK);
    const std::string chunk(4096, 'x');
    std::size_t total = 0;
    // The pty moves bytes on to the radio's side in the background: full is when that has stopped too.
    for (int idle = 0; idle < 3;) {
      std::size_t round = 0;
      for (ssize_t n; (n = ::write(line_, chunk.data(), chunk.size())) > 0;) round += static_cast<std::size_t>(n);
      total += round;
      idle = round == 0 ? idle + 1 : 0;
      ::usleep(20000);
    }
    return total;
  }

  // Reads and drops whatever waits at the radio's end.
  void drain() {
    char buffer[4096];
    pollfd p{radio_, POLLIN, 0};
    while (::poll(&p, 1, 100) > 0 && ::read(radio_, buffer, sizeof buffer) > 0) {
    }
  }

  speed_t speed() const {
    termios t{};
    ::tcgetattr(line_, &t);
    return ::cfgetospeed(&t);
  }

 private:
  int radio_ = -1;
  int line_ = -1;
  QString path_;
};

}  // namespace tavilo::test
