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
