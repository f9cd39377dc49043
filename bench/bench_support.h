// Small helpers for the benchmarks: a monotonic clock, percentiles, a pseudo-terminal pair.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tavilo::bench {

std::int64_t nowNs();
void sleepUntilNs(std::int64_t deadline);

struct Summary {
  double median, p90, p99, max;  // microseconds
};
Summary summarize(std::vector<std::int64_t> samplesNs);

// A raw pseudo-terminal: the master is the radio's end, the slave path is what the program opens.
struct Pty {
  int master = -1;
  std::string slavePath;
  Pty();
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
};

// Waits until `want` bytes arrived on fd or the timeout passed; returns the bytes, and through
// firstByteNs the time the first of them was readable.
std::string readBytes(int fd, std::size_t want, int timeoutMs, std::int64_t* firstByteNs = nullptr);
// Reads and drops whatever is waiting.
void drain(int fd);

// Resident set size of a process in KiB, from /proc; -1 when it cannot be read.
long residentKiB(int pid);

}  // namespace tavilo::bench
