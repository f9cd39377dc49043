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
  // The Windows program under Wine: a shell command that starts it, the path COM1 is mapped to (a
  // link that is pointed at the benchmark's pty), and a shell command that starts the Windows sender.
  std::string wineProgram, wineCom1, wineSender;
  int wineToggles = 10000;
};

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: ptt_latency_x11 --program PATH [--count N] [--spacing-us N] [--toggles N] [--baud N]\n"
               "         [--wine-program CMD --wine-com1 LINK --wine-sender CMD [--wine-toggles N]]\n");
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
    else if (a == "--wine-program") o.wineProgram = v;
    else if (a == "--wine-com1") o.wineCom1 = v;
    else if (a == "--wine-sender") o.wineSender = v;
    else if (a == "--wine-toggles") o.wineToggles = std::atoi(v);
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

void stop(pid_t pid);

// The floor of the X11 path: a child with one thread and no toolkit that owns a window, waits for the
// host's client message and writes the command. Whatever the program takes beyond this is its own.
std::vector<std::int64_t> measureBareX11(Display* d, const Options& o, int* wrong) {
  tb::Pty pty;
  int ready[2];
  if (pipe(ready) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    const int line = open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(line, &raw);
    cfmakeraw(&raw);
    tcsetattr(line, TCSANOW, &raw);
    Display* own = XOpenDisplay(nullptr);
    if (own == nullptr) _exit(1);
    const Window w = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 10, 10, 0, 0, 0);
    const Atom atom = XInternAtom(own, "TAVILOFUNC", False);
    XSync(own, False);
    const unsigned long id = w;
    if (write(ready[1], &id, sizeof id) != sizeof id) _exit(1);
    for (XEvent e;;) {
      XNextEvent(own, &e);
      if (e.type != ClientMessage || e.xclient.message_type != atom || e.xclient.data.l[0] != 0) continue;
      if (write(line, e.xclient.data.l[1] == 1 ? "TX;" : "RX;", 3) != 3) _exit(1);
    }
  }
  close(ready[1]);
  unsigned long id = 0;
  std::vector<std::int64_t> samples;
  if (read(ready[0], &id, sizeof id) == sizeof id) {
    Host host(d, static_cast<Window>(id));
    int warmupWrong = 0;
    (void)measure(pty.master, 200, o.spacingUs, [&](int s) { host.send(0, s); }, &warmupWrong);
    samples = measure(pty.master, o.count, o.spacingUs, [&](int s) { host.send(0, s); }, wrong);
  }
  close(ready[0]);
  stop(child);
  return samples;
}

void printRow(const char* what, const tb::Summary& s, const tb::Summary& floor, std::size_t n) {
  std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %7.2fx %7.2fx %8zu\n", what, s.median, s.p90, s.p99, s.max,
              s.median / floor.median, s.p99 / floor.p99, n);
}

struct Run {
  bool started = false;
  double startupMs = 0;
  std::vector<std::int64_t> latency, toggles;
  long rssStart = -1, rssAfter = -1;
};

pid_t spawnShell(const std::string& command, const std::string& configHome, int stdinFd = -1, int stdoutFd = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!configHome.empty()) setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    if (stdinFd >= 0) dup2(stdinFd, 0);
    if (stdoutFd >= 0) dup2(stdoutFd, 1);
    execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

Window awaitWindow(Display* d, pid_t pid, std::int64_t since, double* startupMs) {
  Window w = 0;
  while (w == 0 && tb::nowNs() - since < 60'000'000'000) {
    w = findWindow(d, DefaultRootWindow(d), pid);
    if (w == 0) usleep(500);
  }
  *startupMs = static_cast<double>(tb::nowNs() - since) / 1e6;
  return w;
}

// Warm-up, the spaced series, then back-to-back toggles with the resident memory before and after.
template <class Send>
void exercise(Run& run, int radio, long ownerPid, const Options& o, int toggles, Send send, int* wrong) {
  int warmupWrong = 0;
  (void)measure(radio, 200, o.spacingUs, send, &warmupWrong);
  run.rssStart = tb::residentKiB(static_cast<int>(ownerPid));
  run.latency = measure(radio, o.count, o.spacingUs, send, wrong);
  run.toggles = measure(radio, toggles, 0, send, wrong);
  run.rssAfter = tb::residentKiB(static_cast<int>(ownerPid));
}

Run runLinux(Display* d, const Options& o, int* wrong) {
  Run run;
  tb::Pty radio;
  const auto config = std::filesystem::temp_directory_path() / ("tavilo-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(config);
  std::ofstream(config / "VELM.ini") << "[Ports]\nCOM1=" << radio.slavePath << "\n";
  const std::int64_t execAt = tb::nowNs();
  const pid_t program = spawnShell(o.program, config.string());
  const Window w = awaitWindow(d, program, execAt, &run.startupMs);
  if (w != 0) {
    run.started = true;
    Host host(d, w);
    exercise(run, radio.master, windowPid(d, w).value_or(program), o, o.toggles,
             [&](int s) { host.send(0, s); }, wrong);
  }
  stop(program);
  std::filesystem::remove_all(config);
  return run;
}

Run runWine(Display* d, const Options& o, int* wrong) {
  Run run;
  tb::Pty radio;
  std::error_code ec;
  std::filesystem::remove(o.wineCom1, ec);
  std::filesystem::create_symlink(radio.slavePath, o.wineCom1);
  const std::int64_t execAt = tb::nowNs();
  const pid_t program = spawnShell(o.wineProgram, "");
  const Window w = awaitWindow(d, program, execAt, &run.startupMs);
  int pipeFds[2];
  const auto senderOut = std::filesystem::temp_directory_path() / ("tavilo-sender-" + std::to_string(getpid()));
  const int out = open(senderOut.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  if (w != 0 && pipe(pipeFds) == 0) {
    const pid_t sender = spawnShell(o.wineSender, "", pipeFds[0], out);
    close(pipeFds[0]);
    std::string said;
    for (int i = 0; i < 3000 && said.find('\n') == std::string::npos; ++i) {
      usleep(10000);
      std::ifstream in(senderOut);
      std::getline(in, said, '\0');
    }
    if (said.rfind("ready", 0) == 0) {
      run.started = true;
      exercise(run, radio.master, windowPid(d, w).value_or(program), o, o.wineToggles, [&](int s) {
        char line[16];
        const int n = std::snprintf(line, sizeof line, "0 %d\n", s);
        (void)write(pipeFds[1], line, static_cast<std::size_t>(n));
      }, wrong);
    } else {
      std::fprintf(stderr, "ptt_latency_x11: the Windows sender did not get ready: %s\n", said.c_str());
    }
    close(pipeFds[1]);
    stop(sender);
  }
  close(out);
  std::filesystem::remove(senderOut, ec);
  stop(program);
  return run;
}

void printRun(const char* what, const Run& run, const tb::Summary& floor) {
  if (!run.started) {
    std::printf("%-34s did not start\n", what);
    return;
  }
  printRow(what, tb::summarize(run.latency), floor, run.latency.size());
}

void printResources(const char* what, const Run& run) {
  if (!run.started) return;
  std::printf("%s: start-up (exec to window mapped) %.1f ms; %zu back-to-back toggles, median %.1f us;\n"
              "    resident memory %ld KiB after start-up, %ld KiB after the toggles\n",
              what, run.startupMs, run.toggles.size(), tb::summarize(run.toggles).median, run.rssStart, run.rssAfter);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "ptt_latency_x11: cannot open the X display (is DISPLAY set?)\n");
    return 1;
  }
  int wrong = 0;
  const Run linux = runLinux(d, o, &wrong);
  const bool withWine = !o.wineProgram.empty() && !o.wineCom1.empty() && !o.wineSender.empty();
  const Run wine = withWine ? runWine(d, o, &wrong) : Run{};
  const auto floorSamples = measureFloor(o, &wrong);
  const auto bareX11 = measureBareX11(d, o, &wrong);
  XCloseDisplay(d);

  const tb::Summary floor = tb::summarize(floorSamples);
  std::printf("PTT request to first byte at the radio, microseconds (%d requests, %d us apart)\n", o.count,
              o.spacingUs);
  std::printf("%-34s %9s %9s %9s %9s %8s %8s %8s\n", "", "median", "p90", "p99", "max", "med/flr", "p99/flr",
              "samples");
  printRow("floor: socket + pty write", floor, floor, floorSamples.size());
  printRow("bare X11 client, no toolkit", tb::summarize(bareX11), floor, bareX11.size());
  printRun("Linux program (X11 message)", linux, floor);
  if (withWine) printRun("Windows program under Wine", wine, floor);
  std::printf("wire time of 3 bytes at %d baud, 10 bits a byte: %.1f us\n", o.baud, 3 * 10 * 1e6 / o.baud);
  printResources("Linux program", linux);
  if (withWine) printResources("Windows program under Wine", wine);
  if (wrong != 0) std::printf("WRONG OR MISSING RESPONSES: %d\n", wrong);
  return wrong == 0 && linux.started && (!withWine || wine.started) ? 0 : 1;
}
