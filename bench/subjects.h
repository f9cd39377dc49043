// What the latency benchmark measures: subjects, each one way from the host to the radio, taken in turn;
// and the floors the programs are compared with.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tools/host_link_x11.h"

namespace tavilo::bench {

// One way from the host to the radio: its end of the line, how a request is sent, what it measured.
struct Subject {
  std::string name;
  int radio = -1;
  std::function<void(int state)> send;
  std::vector<std::int64_t> samples;
};

// Sends one request and returns the time from the hand-over to the first byte, or -1 for a wrong or
// missing answer.
std::int64_t request(Subject& s, int state);

// The subjects take turns, so that whatever else the machine does at the time weighs on all of them
// alike; each alternates transmit and receive. Every request waits `spacingUs` after the one before,
// whoever took it, so that no program's drawing after its write still runs into the next request.
void measureInTurn(const std::vector<Subject*>& subjects, int count, int spacingUs, int* wrong);

// Back to back, no spacing: the figure of a flood, and the load for the resident-memory check.
std::vector<std::int64_t> measureBackToBack(Subject& s, int count, int* wrong);

// A few hundred requests first, so that no subject's first page faults and caches count.
void warmUp(Subject& s, int spacingUs);

// The floor: a child process woken over a Unix socket writes the command to its own pty.
class SocketFloor {
 public:
  SocketFloor();
  ~SocketFloor();
  SocketFloor(const SocketFloor&) = delete;
  SocketFloor& operator=(const SocketFloor&) = delete;
  bool ready() const { return socket_ >= 0 && child_ > 0; }
  Subject subject;

 private:
  Pty pty_;
  int socket_ = -1;
  pid_t child_ = -1;
};

// The floor of the X11 path: a child with one thread and no toolkit that owns a window, waits for the
// host's client message and writes the command. Whatever the program takes beyond this is its own.
class BareX11Client {
 public:
  explicit BareX11Client(Display* d);
  ~BareX11Client();
  BareX11Client(const BareX11Client&) = delete;
  BareX11Client& operator=(const BareX11Client&) = delete;
  bool ready() const { return host_.has_value(); }
  Subject subject;

 private:
  Pty pty_;
  pid_t child_ = -1;
  std::optional<tools::HostLinkX11> host_;
};

}  // namespace tavilo::bench
