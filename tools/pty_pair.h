// A raw pseudo-terminal pair, the radio that the tools, the benchmark and the tests put on a program's line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavilo::tools {

// The master is the radio's end; the slave is the line, which a program opens by its path. Raw mode
// passes the bytes through untouched until the program sets its own line settings.
class PtyPair {
 public:
  // On failure opened() is false and errno says why.
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool opened() const { return !path_.empty(); }
  int radio() const { return radio_; }
  // Our own copy of the line, -1 once released.
  int line() const { return line_; }
  const std::string& linePath() const { return path_; }

  // Held open, our copy keeps the line alive while a program closes and reopens it. Released, the line
  // lives only while a program holds it, and the radio's end reads EIO in between.
  void releaseLine();
  void closeRadio();

 private:
  int radio_ = -1;
  int line_ = -1;
  std::string path_;
};

// The speed a program set on the line, in baud, read from either end: a pseudo-terminal has no wire,
// but it keeps the termios a program gives it, and its master end reads the line's. None for a speed
// outside 50 to 230400 or a descriptor that is no terminal.
std::optional<std::uint32_t> lineSpeed(int fd);

}  // namespace tavilo::tools
