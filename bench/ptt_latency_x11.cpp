// How long after the host hands its message to the window system the command is readable at the radio:
// the Linux program over X11, beside the floor the system allows (another process woken over a local
// socket writing the same three bytes to a pty). Also start-up time, resident memory over many toggles,
// and how soon a program that is closed while transmitting sends "RX;" and is gone.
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
#include <functional>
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

// One way from the host to the radio: its end of the line, how a request is sent, what it measured.
struct Subject {
  std::string name;
  int radio = -1;
  std::function<void(int state)> send;
  std::vector<std::int64_t> samples;
};

// Sends one request and returns the time from the hand-over to the first byte, or -1 for a wrong or
// missing answer.
std::int64_t request(Subject& s, int state) {
  const std::int64_t t0 = tb::nowNs();
  s.send(state);
  std::int64_t first = 0;
  const std::string got = tb::readBytes(s.radio, 3, 2000, &first);
  if (got == (state == 1 ? "TX;" : "RX;")) return first - t0;
  tb::drain(s.radio);
  return -1;
}

// The subjects take turns, so that whatever else the machine does at the time weighs on all of them
// alike; each alternates transmit and receive. Every request waits `spacingUs` after the one before,
// whoever took it, so that no program's drawing after its write still runs into the next request.
void measureInTurn(std::vector<Subject*> subjects, int count, int spacingUs, int* wrong) {
  std::int64_t next = tb::nowNs();
  for (int i = 0; i < count; ++i) {
    for (Subject* s : subjects) {
      tb::sleepUntilNs(next);
      const std::int64_t took = request(*s, i % 2 == 0 ? 1 : 0);
      if (took < 0) ++*wrong;
      else s->samples.push_back(took);
      next = tb::nowNs() + std::int64_t{spacingUs} * 1000;
    }
  }
}

// Back to back, no spacing: the figure of a flood, and the load for the resident-memory check.
std::vector<std::int64_t> measureBackToBack(Subject& s, int count, int* wrong) {
  std::vector<std::int64_t> samples;
  samples.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::int64_t took = request(s, i % 2 == 0 ? 1 : 0);
    if (took < 0) ++*wrong;
    else samples.push_back(took);
  }
  return samples;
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

void makeRaw(int fd) {
  termios raw{};
  tcgetattr(fd, &raw);
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
}

// The floor: a child process woken over a Unix socket writes the command to its own pty.
class Floor {
 public:
  Floor() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(pair[0]);
      const int line = open(pty_.linePath().c_str(), O_RDWR | O_NOCTTY);
      makeRaw(line);
      std::int32_t request[2];
      while (recv(pair[1], request, sizeof request, 0) == sizeof request) {
        const char* command = request[1] == 1 ? "TX;" : "RX;";
        if (request[0] == 0 && write(line, command, 3) != 3) _exit(1);
      }
      _exit(0);
    }
    close(pair[1]);
    socket_ = pair[0];
    subject.name = "floor: socket + pty write";
    subject.radio = pty_.radio();
    subject.send = [this](int state) {
      const std::int32_t request[2] = {0, state};
      (void)send(socket_, request, sizeof request, 0);
    };
  }
  ~Floor() {
    if (socket_ >= 0) close(socket_);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  bool ready() const { return socket_ >= 0 && child_ > 0; }
  Subject subject;

 private:
  tb::Pty pty_;
  int socket_ = -1;
  pid_t child_ = -1;
};

// The floor of the X11 path: a child with one thread and no toolkit that owns a window, waits for the
// host's client message and writes the command. Whatever the program takes beyond this is its own.
class BareX11 {
 public:
  explicit BareX11(Display* d) {
    int ready[2];
    if (pipe(ready) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      const int line = open(pty_.linePath().c_str(), O_RDWR | O_NOCTTY);
      makeRaw(line);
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
    if (read(ready[0], &id, sizeof id) == sizeof id) host_.emplace(d, static_cast<Window>(id));
    close(ready[0]);
    subject.name = "bare X11 client, no toolkit";
    subject.radio = pty_.radio();
    subject.send = [this](int state) { host_->send(0, state); };
  }
  ~BareX11() {
    if (child_ > 0) stop(child_);
  }
  bool ready() const { return host_.has_value(); }
  Subject subject;

 private:
  tb::Pty pty_;
  pid_t child_ = -1;
  std::optional<Host> host_;
};

void printRow(const Subject& s, const tb::Summary& floor) {
  const tb::Summary m = tb::summarize(s.samples);
  std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %7.2fx %7.2fx %8zu\n", s.name.c_str(), m.median, m.p90, m.p99, m.max,
              m.median / floor.median, m.p99 / floor.p99, s.samples.size());
}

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

Window awaitWindow(Display* d, pid_t pid, std::int64_t since, double* startupMs) {
  Window w = 0;
  while (w == 0 && tb::nowNs() - since < 60'000'000'000) {
    w = findWindow(d, DefaultRootWindow(d), pid);
    if (w == 0) usleep(500);
  }
  *startupMs = static_cast<double>(tb::nowNs() - since) / 1e6;
  return w;
}

// One of the programs: started, found, its resident memory measured around the toggles, and its end.
struct Program {
  bool started = false;
  double startupMs = 0;
  long ownerPid = 0;
  long rssStart = -1, rssAfter = -1;
  std::vector<std::int64_t> toggles;
  double closeToRxMs = -1, rxToExitMs = -1;  // closed while transmitting; -1: not seen
  Subject subject;
};

// Closes the window as a user does (the window manager's WM_DELETE_WINDOW) while the radio is keyed, and
// times the closing "RX;" at the radio and the process's exit after it. The process is reaped: *pid
// becomes -1.
void measureClose(Display* d, Window w, pid_t* pid, Program& p) {
  if (request(p.subject, 1) < 0) return;
  tb::drain(p.subject.radio);
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = w;
  close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  const std::int64_t closedAt = tb::nowNs();
  XSendEvent(d, w, False, NoEventMask, &close);
  XFlush(d);
  std::int64_t rxAt = 0;
  if (tb::readBytes(p.subject.radio, 3, 5000, &rxAt) != "RX;") return;
  p.closeToRxMs = static_cast<double>(rxAt - closedAt) / 1e6;
  while (tb::nowNs() - rxAt < 30'000'000'000) {
    if (waitpid(*pid, nullptr, WNOHANG) == *pid) {
      p.rxToExitMs = static_cast<double>(tb::nowNs() - rxAt) / 1e6;
      *pid = -1;
      return;
    }
    usleep(200);
  }
}

class LinuxProgram {
 public:
  LinuxProgram(Display* d, const Options& o)
      : config_(std::filesystem::temp_directory_path() / ("tavilo-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(config_);
    std::ofstream(config_ / "VELM.ini") << "[Ports]\nCOM1=" << radio_.linePath() << "\n";
    const std::int64_t execAt = tb::nowNs();
    pid_ = spawnShell(o.program, config_.string());
    const Window w = awaitWindow(d, pid_, execAt, &run.startupMs);
    if (w == 0) return;
    window_ = w;
    run.started = true;
    run.ownerPid = windowPid(d, w).value_or(pid_);
    host_.emplace(d, w);
    run.subject.name = "Linux program (X11 message)";
    run.subject.radio = radio_.radio();
    run.subject.send = [this](int state) { host_->send(0, state); };
  }
  ~LinuxProgram() {
    if (pid_ > 0) stop(pid_);
    std::filesystem::remove_all(config_);
  }
  void closeWhileTransmitting(Display* d) { measureClose(d, window_, &pid_, run); }
  Program run;

 private:
  tb::Pty radio_;
  std::filesystem::path config_;
  pid_t pid_ = -1;
  Window window_ = 0;
  std::optional<Host> host_;
};

class WineProgram {
 public:
  WineProgram(Display* d, const Options& o)
      : senderOut_(std::filesystem::temp_directory_path() / ("tavilo-sender-" + std::to_string(getpid()))) {
    std::error_code ec;
    std::filesystem::remove(o.wineCom1, ec);
    std::filesystem::create_symlink(radio_.linePath(), o.wineCom1);
    const std::int64_t execAt = tb::nowNs();
    pid_ = spawnShell(o.wineProgram, "");
    const Window w = awaitWindow(d, pid_, execAt, &run.startupMs);
    window_ = w;
    out_ = open(senderOut_.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    int pipeFds[2];
    if (w == 0 || pipe(pipeFds) != 0) return;
    sender_ = spawnShell(o.wineSender, "", pipeFds[0], out_);
    close(pipeFds[0]);
    toSender_ = pipeFds[1];
    std::string said;
    for (int i = 0; i < 3000 && said.find('\n') == std::string::npos; ++i) {
      usleep(10000);
      std::ifstream in(senderOut_);
      std::getline(in, said, '\0');
    }
    if (said.rfind("ready", 0) != 0) {
      std::fprintf(stderr, "ptt_latency_x11: the Windows sender did not get ready: %s\n", said.c_str());
      return;
    }
    run.started = true;
    run.ownerPid = windowPid(d, w).value_or(pid_);
    run.subject.name = "Windows program under Wine";
    run.subject.radio = radio_.radio();
    run.subject.send = [this](int state) {
      char line[16];
      const int n = std::snprintf(line, sizeof line, "0 %d\n", state);
      (void)write(toSender_, line, static_cast<std::size_t>(n));
    };
  }
  ~WineProgram() {
    if (toSender_ >= 0) close(toSender_);
    if (sender_ > 0) stop(sender_);
    if (out_ >= 0) close(out_);
    std::error_code ec;
    std::filesystem::remove(senderOut_, ec);
    if (pid_ > 0) stop(pid_);
  }
  void closeWhileTransmitting(Display* d) { measureClose(d, window_, &pid_, run); }
  Program run;

 private:
  tb::Pty radio_;
  std::filesystem::path senderOut_;
  Window window_ = 0;
  pid_t pid_ = -1, sender_ = -1;
  int out_ = -1, toSender_ = -1;
};

void warmUp(Subject& s, int spacingUs) {
  for (int i = 0; i < 200; ++i) {
    (void)request(s, i % 2 == 0 ? 1 : 0);
    usleep(static_cast<useconds_t>(spacingUs));
  }
}

void measureResources(Program& p, int toggles, int* wrong) {
  p.rssStart = tb::residentKiB(static_cast<int>(p.ownerPid));
  p.toggles = measureBackToBack(p.subject, toggles, wrong);
  p.rssAfter = tb::residentKiB(static_cast<int>(p.ownerPid));
}

void printResources(const char* what, const Program& p) {
  if (!p.started) return;
  std::printf("%s: start-up (exec to window mapped) %.1f ms; %zu back-to-back toggles, median %.1f us;\n"
              "    resident memory %ld KiB after start-up, %ld KiB after the toggles;\n"
              "    closed while transmitting: \"RX;\" %.1f ms after the close, exit %.1f ms after the \"RX;\"\n",
              what, p.startupMs, p.toggles.size(), tb::summarize(p.toggles).median, p.rssStart, p.rssAfter,
              p.closeToRxMs, p.rxToExitMs);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "ptt_latency_x11: cannot open the X display (is DISPLAY set?)\n");
    return 1;
  }
  const bool withWine = !o.wineProgram.empty() && !o.wineCom1.empty() && !o.wineSender.empty();
  int wrong = 0;
  {
    LinuxProgram linux(d, o);
    std::optional<WineProgram> wine;
    if (withWine) wine.emplace(d, o);
    Floor floor;
    BareX11 bare(d);
    if (!floor.ready() || !bare.ready()) {
      std::fprintf(stderr, "ptt_latency_x11: the floor processes did not start\n");
      return 1;
    }
    std::vector<Subject*> subjects = {&floor.subject, &bare.subject};
    if (linux.run.started) subjects.push_back(&linux.run.subject);
    if (wine && wine->run.started) subjects.push_back(&wine->run.subject);
    for (Subject* s : subjects) warmUp(*s, o.spacingUs);
    measureInTurn(subjects, o.count, o.spacingUs, &wrong);
    if (linux.run.started) measureResources(linux.run, o.toggles, &wrong);
    if (wine && wine->run.started) measureResources(wine->run, o.wineToggles, &wrong);
    if (linux.run.started) linux.closeWhileTransmitting(d);
    if (wine && wine->run.started) wine->closeWhileTransmitting(d);

    const tb::Summary floorSummary = tb::summarize(floor.subject.samples);
    std::printf("PTT request to first byte at the radio, microseconds (%d requests each; the subjects in turn, "
                "%d us after the request before)\n", o.count, o.spacingUs);
    std::printf("%-34s %9s %9s %9s %9s %8s %8s %8s\n", "", "median", "p90", "p99", "max", "med/flr", "p99/flr",
                "samples");
    printRow(floor.subject, floorSummary);
    printRow(bare.subject, floorSummary);
    const auto printProgram = [&](const Program& p, const char* name) {
      if (p.started) printRow(p.subject, floorSummary);
      else std::printf("%-34s did not start\n", name);
    };
    printProgram(linux.run, "Linux program (X11 message)");
    if (wine) printProgram(wine->run, "Windows program under Wine");
    if (linux.run.started) {
      const double own = tb::summarize(linux.run.subject.samples).median / tb::summarize(bare.subject.samples).median;
      std::printf("Linux program beside the bare X11 client: %.2fx its median\n", own);
    }
    std::printf("wire time of 3 bytes at %d baud, 10 bits a byte: %.1f us\n", o.baud, 3 * 10 * 1e6 / o.baud);
    printResources("Linux program", linux.run);
    if (wine) printResources("Windows program under Wine", wine->run);
    if (wrong != 0) std::printf("WRONG OR MISSING RESPONSES: %d\n", wrong);
    if (!linux.run.started || (wine && !wine->run.started)) wrong = wrong == 0 ? -1 : wrong;
  }
  XCloseDisplay(d);
  return wrong == 0 ? 0 : 1;
}
