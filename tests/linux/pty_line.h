// The in-process tests' radio: the shared pseudo-terminal pair, with what the tests do to the line.
#pragma once

#include <QString>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tools/pty_pair.h"

namespace tavilo::test {

class PtyLine {
 public:
  // Our copy of the line stays open: the tests write to it and read its settings.
  PtyLine() : path_(QString::fromStdString(pair_.linePath())), radio_(pair_.radio()), line_(pair_.line()) {}
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  const QString& path() const { return path_; }
  int lineFd() const { return line_; }
  void closeRadio() {
    pair_.closeRadio();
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

  // What the radio sends to the program.
  bool send(const std::string& bytes) {
    return ::write(radio_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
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

  // Leaves exactly `bytes` of room in the line's queue, so that the next write is cut after that many.
  // The queue frees room in blocks: filled with the same pattern, one byte read at the radio's end
  // frees the same block each time. Its size is measured on a pseudo-terminal of its own.
  bool leaveRoom(std::size_t bytes) {
    std::size_t block = 0;
    {
      PtyLine probe;
      if (!probe.fillAndFreeOneByte()) return false;
      while (::write(probe.line_, "y", 1) == 1) ++block;
    }
    if (block <= bytes || !fillAndFreeOneByte()) return false;
    for (std::size_t i = 0; i < block - bytes; ++i) {
      if (::write(line_, "y", 1) != 1) return false;
    }
    return true;
  }

  // Everything that waits at the radio's end, read until the line stays quiet.
  std::string readAll() {
    std::string got;
    char buffer[4096];
    pollfd p{radio_, POLLIN, 0};
    for (ssize_t n; ::poll(&p, 1, 200) > 0 && (n = ::read(radio_, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    return got;
  }

  // Reads and drops whatever waits at the radio's end.
  void drain() {
    char buffer[4096];
    pollfd p{radio_, POLLIN, 0};
    while (::poll(&p, 1, 100) > 0 && ::read(radio_, buffer, sizeof buffer) > 0) {
    }
  }

  // Fills the queue with 'y' in a fixed pattern of writes, then reads one byte at the radio's end.
  bool fillAndFreeOneByte() {
    ::fcntl(line_, F_SETFL, ::fcntl(line_, F_GETFL) | O_NONBLOCK);
    for (std::size_t step : {std::size_t{64}, std::size_t{1}}) {
      const std::string chunk(step, 'y');
      while (::write(line_, chunk.data(), chunk.size()) > 0) {
      }
      ::usleep(50000);
    }
    char byte;
    pollfd p{radio_, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0 || ::read(radio_, &byte, 1) != 1) return false;
    ::usleep(50000);
    return true;
  }

  speed_t speed() const {
    termios t{};
    ::tcgetattr(line_, &t);
    return ::cfgetospeed(&t);
  }

 private:
  tools::PtyPair pair_;
  QString path_;
  int radio_ = -1;
  int line_ = -1;
};

}  // namespace tavilo::test
