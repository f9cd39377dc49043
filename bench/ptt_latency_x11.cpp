// How long after the host hands its message to the window system the command is readable at the radio:
// the Linux program over X11, beside the floor the system allows (another process woken over a local
// socket writing the same three bytes to a pty). Also start-up time and resident memory over many toggles.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace tb = tavilo::bench;

namespace {

struct Options {
  std::string program;
  int count = 10000;
  int spacingUs = 1000;
  int toggles = 100000;
  int baud = 9600;
  std::string wineSamples;  // optional: one latency in nanoseconds a line, from the Windows benchmark
};

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: ptt_latency_x11 --program PATH [--count N] [--spacing-us N] [--toggles N] [--baud N]\n"
               "                       [--wine-samples FILE]\n");
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) usage();
    const char* v = argv[++i];
    if (a == "--program") o.program = v;
    else if (a == "--count") o.count = std::atoi(v);
    else if (a == "--spacing-us") o.spacingUs = std::atoi(v);
    else if (a == "--toggles") o.toggles = std::atoi(v);
    else if (a == "--baud") o.baud = std::atoi(v);
    else if (a == "--wine-samples") o.wineSamples = v;
    else usage();
  }
  if (o.program.empty() || o.count <= 0) usage();
  return o;
}

std::optional<long> windowPid(Display* d, Window w) {
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<long> pid;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
      data != nullptr && n == 1)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

// Whether process `pid` is `ancestor` or runs below it (the program may be started through a wrapper).
bool descendsFrom(long pid, pid_t ancestor) {
  for (int depth = 0; pid > 1 && depth < 8; ++depth) {
    if (pid == ancestor) return true;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long parent = 0;
    while (std::getline(status, line))
      if (line.rfind("PPid:", 0) == 0) parent = std::stol(line.substr(5));
    pid = parent;
  }
  return false;
}

// The program's viewable top-level window, found by title and process below the window manager's frames.
Window findWindow(Display* d, Window under, pid_t pid) {
  char* name = nullptr;
  if (XFetchName(d, under, &name) && name != nullptr) {
    const bool titled = std::strcmp(name, "TAVILO Kenwood PTT") == 0;
    XFree(name);
    XWindowAttributes attrs{};
    const auto owner = titled ? windowPid(d, under) : std::nullopt;
    if (owner && descendsFrom(*owner, pid) && XGetWindowAttributes(d, under, &attrs) && attrs.map_state == IsViewable)
      return under;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, under, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && found == 0; ++i) found = findWindow(d, children[i], pid);
    if (children) XFree(children);
  }
  return found;
}

class Host {
 public:
  Host(Display* d, Window w) : d_(d), w_(w), atom_(XInternAtom(d, "TAVILOFUNC", False)) {}
  void send(long function, long state) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w_;
    ev.xclient.message_type = atom_;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = function;
    ev.xclient.data.l[1] = state;
    XSendEvent(d_, w_, False, NoEventMask, &ev);
    XFlush(d_);
  }

 private:
  Display* d_;
  Window w_;
  Atom atom_;
};

// One request after another at a fixed spacing; each sample runs from the hand-over to the first byte.
template <class Send>
std::vector<std::int64_t> measure(int radio, int count, int spacingUs, Send send, int* wrong) {
  std::vector<std::int64_t> samples;
  samples.reserve(static_cast<std::size_t>(count));
  std::int64_t next = tb::nowNs();
  for (int i = 0; i < count; ++i) {
    const int state = i % 2 == 0 ? 1 : 0;
    tb::sleepUntilNs(next);
    const std::int64_t t0 = tb::nowNs();
    send(state);
    std::int64_t first = 0;
    const std::string got = tb::readBytes(radio, 3, 2000, &first);
    if (got != (state == 1 ? "TX;" : "RX;")) {
      ++*wrong;
      tb::drain(radio);
    } else {
      samples.push_back(first - t0);
    }
    next = tb::nowNs() + std::int64_t{spacingUs} * 1000;
  }
  return samples;
}

// The floor: a child process woken over a Unix socket writes the command to its own pty.
std::vector<std::int64_t> measureFloor(const Options& o, int* wrong) {
  tb::Pty pty;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pair[0]);
    const int line = open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(line, &raw);
    cfmakeraw(&raw);
    tcsetattr(line, TCSANOW, &raw);
    std::int32_t request[2];
    while (recv(pair[1], request, sizeof request, 0) == sizeof request) {
      const char* command = request[1] == 1 ? "TX;" : "RX;";
      if (request[0] == 0 && write(line, command, 3) != 3) _exit(1);
    }
    _exit(0);
  }
  close(pair[1]);
  const auto samples = measure(pty.master, o.count, o.spacingUs, [&](int state) {
    const std::int32_t request[2] = {0, state};
    (void)send(pair[0], request, sizeof request, 0);
  }, wrong);
  close(pair[0]);
  waitpid(child, nullptr, 0);
  return samples;
}

void printRow(const char* what, const tb::Summary& s, const tb::Summary& floor, std::size_t n) {
  std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %7.2fx %7.2fx %8zu\n", what, s.median, s.p90, s.p99, s.max,
              s.median / floor.median, s.p99 / floor.p99, n);
}

std::vector<std::int64_t> readSamples(const std::string& path) {
  std::vector<std::int64_t> v;
  std::ifstream in(path);
  for (long long ns; in >> ns;) v.push_back(ns);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "ptt_latency_x11: cannot open the X display (is DISPLAY set?)\n");
    return 1;
  }

  tb::Pty radio;
  const std::filesystem::path config = std::filesystem::temp_directory_path() / ("tavilo-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(config);
  std::ofstream(config / "VELM.ini") << "[Ports]\nCOM1=" << radio.slavePath << "\n";

  const std::int64_t execAt = tb::nowNs();
  const pid_t program = fork();
  if (program == 0) {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    execl(o.program.c_str(), o.program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Window w = 0;
  while (w == 0 && tb::nowNs() - execAt < 20'000'000'000) {
    w = findWindow(d, DefaultRootWindow(d), program);
    if (w == 0) usleep(500);
  }
  const double startupMs = static_cast<double>(tb::nowNs() - execAt) / 1e6;
  int status = 0;
  if (w == 0) {
    std::fprintf(stderr, "ptt_latency_x11: the program's window did not appear\n");
    kill(program, SIGTERM);
    waitpid(program, &status, 0);
    return 1;
  }

  Host host(d, w);
  int wrong = 0;
  (void)measure(radio.master, 200, o.spacingUs, [&](int s) { host.send(0, s); }, &wrong);  // warm-up
  wrong = 0;
  const long windowOwner = windowPid(d, w).value_or(program);
  const long rssStart = tb::residentKiB(static_cast<int>(windowOwner));

  const auto programSamples = measure(radio.master, o.count, o.spacingUs, [&](int s) { host.send(0, s); }, &wrong);
  const auto floorSamples = measureFloor(o, &wrong);
  const auto toggles = measure(radio.master, o.toggles, 0, [&](int s) { host.send(0, s); }, &wrong);
  const long rssAfter = tb::residentKiB(static_cast<int>(windowOwner));

  kill(program, SIGTERM);
  waitpid(program, &status, 0);
  std::filesystem::remove_all(config);
  XCloseDisplay(d);

  const tb::Summary floor = tb::summarize(floorSamples);
  std::printf("PTT request to first byte at the radio, microseconds (%d requests, %d us apart)\n", o.count,
              o.spacingUs);
  std::printf("%-34s %9s %9s %9s %9s %8s %8s %8s\n", "", "median", "p90", "p99", "max", "med/flr", "p99/flr",
              "samples");
  printRow("floor: socket + pty write", floor, floor, floorSamples.size());
  printRow("Linux program (X11 message)", tb::summarize(programSamples), floor, programSamples.size());
  if (!o.wineSamples.empty()) {
    const auto wine = readSamples(o.wineSamples);
    printRow("Windows program under Wine", tb::summarize(wine), floor, wine.size());
  }
  std::printf("wire time of 3 bytes at %d baud, 10 bits a byte: %.1f us\n", o.baud, 3 * 10 * 1e6 / o.baud);
  std::printf("back-to-back toggles: %zu, median %.1f us\n", toggles.size(), tb::summarize(toggles).median);
  std::printf("start-up, exec to window mapped: %.1f ms\n", startupMs);
  std::printf("resident memory: %ld KiB after start-up, %ld KiB after %d toggles\n", rssStart, rssAfter, o.toggles);
  if (wrong != 0) std::printf("WRONG OR MISSING RESPONSES: %d\n", wrong);
  return wrong == 0 ? 0 : 1;
}
