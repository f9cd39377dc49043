// Small helpers for the benchmarks: a monotonic clock, percentiles, the radio's pseudo-terminal.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pty_pair.h"

namespace tavilo::bench {

std::int64_t nowNs();
void sleepUntilNs(std::int64_t deadline);

struct Summary {
  double median, p90, p99, max;  // microseconds
};
Summary summarize(std::vector<std::int64_t> samplesNs);

// The radio's end of a raw pseudo-terminal; the program opens the line by its path. Our copy of the line
// is closed, so that the line does not outlive the program. Throws when the system has no pty to give.
class Pty : public tools::PtyPair {
 public:
  Pty();
};

// Opens the line at `path` for a process that stands in for the program; -1 when it cannot.
int openLine(const std::string& path);

// Waits until `want` bytes arrived on fd or the timeout passed; returns the bytes, and through
// firstByteNs the time the first of them was readable.
std::string readBytes(int fd, std::size_t want, int timeoutMs, std::int64_t* firstByteNs = nullptr);
// Reads and drops whatever is waiting.
void drain(int fd);

// Resident set size of a process in KiB, from /proc; -1 when it cannot be read.
long residentKiB(int pid);

// Ends a child: SIGTERM, up to 5 s for it to go, then SIGKILL. The child is reaped.
void stopChild(pid_t pid);

}  // namespace tavilo::bench
