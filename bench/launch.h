// The programs the benchmark starts: the Linux program on its own X11 window, the Windows program and the
// bare Win32 client under Wine (each woken by a Windows sender over a pipe), and what is measured of a
// program beyond its latency: start-up, resident memory around many toggles, and its end.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/subjects.h"
#include "tools/host_link_x11.h"

namespace tavilo::bench {

// Starts `command` with /bin/sh, its standard input and output on the descriptors given (-1: ours), and
// XDG_CONFIG_HOME set when configHome is not empty.
pid_t spawnShell(const std::string& command, const std::string& configHome, int stdinFd = -1, int stdoutFd = -1);

// The program's viewable main window, of the process `pid` or one below it (it may be started through a
// wrapper, as Wine starts the Windows program); 0 when none appeared within a minute. *startupMs is the
// time from `since` until it was found.
Window awaitProgramWindow(Display* d, pid_t pid, std::int64_t since, double* startupMs);
std::optional<long> windowPid(Display* d, Window w);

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

void measureResources(Program& p, int toggles, int* wrong);

// Closes the window as a user does (the window manager's WM_DELETE_WINDOW) while the radio is keyed, and
// times the closing "RX;" at the radio and the process's exit after it. The process is reaped: *pid
// becomes -1.
void measureClose(Display* d, Window w, pid_t* pid, Program& p);

class LinuxProgram {
 public:
  LinuxProgram(Display* d, const std::string& command);
  ~LinuxProgram();
  LinuxProgram(const LinuxProgram&) = delete;
  LinuxProgram& operator=(const LinuxProgram&) = delete;
  void closeWhileTransmitting(Display* d) { measureClose(d, window_, &pid_, run); }
  Program run;

 private:
  Pty radio_;
  std::filesystem::path config_;
  pid_t pid_ = -1;
  Window window_ = 0;
  std::optional<tools::HostLinkX11> host_;
};

// How the Windows side is started: shell commands for the program, the bare client and the sender, and
// the path COM1 is mapped to (a link that is pointed at the pty of whichever starts next).
struct WineCommands {
  std::string program, bareClient, sender, com1;
};

// The Windows sender, one process a subject, woken over a pipe with one "FUNCTION STATE" line a
// request: the same one extra wake-up as the floor's. Its output goes to a file, never a pipe: Wine's
// background processes would hold a pipe open.
class WineSender {
 public:
  // `arguments` follow the command; without them it sends to the program's main windows.
  WineSender(const std::string& command, const std::string& arguments);
  ~WineSender();
  WineSender(const WineSender&) = delete;
  WineSender& operator=(const WineSender&) = delete;
  bool ready() const { return toSender_ >= 0; }
  void send(int state);

 private:
  std::filesystem::path out_;
  pid_t pid_ = -1;
  int outFd_ = -1, toSender_ = -1;
};

class WineProgram {
 public:
  WineProgram(Display* d, const WineCommands& commands);
  ~WineProgram();
  WineProgram(const WineProgram&) = delete;
  WineProgram& operator=(const WineProgram&) = delete;
  void closeWhileTransmitting(Display* d) { measureClose(d, window_, &pid_, run); }
  Program run;

 private:
  Pty radio_;
  Window window_ = 0;
  pid_t pid_ = -1;
  std::optional<WineSender> sender_;
};

// The floor of the Windows path, started like the program and sent to by the same Windows sender.
class BareWin32Client {
 public:
  explicit BareWin32Client(const WineCommands& commands);
  ~BareWin32Client();
  BareWin32Client(const BareWin32Client&) = delete;
  BareWin32Client& operator=(const BareWin32Client&) = delete;
  bool ready() const { return sender_ && sender_->ready(); }
  Subject subject;

 private:
  Pty radio_;
  std::filesystem::path out_;
  pid_t pid_ = -1;
  int outFd_ = -1;
  std::optional<WineSender> sender_;
};

}  // namespace tavilo::bench
