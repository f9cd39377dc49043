// Starting a program, finding its window among those titled like it, and timing its end.
#include <X11/Xatom.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "bench/launch.h"

namespace tavilo::bench {

namespace {

// Whether process `pid` is `ancestor` or runs below it.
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

// Both programs are titled alike; the process that owns the window tells them apart.
Window programWindow(Display* d, pid_t pid) {
  for (const Window w : tools::findMainWindows(d)) {
    XWindowAttributes attrs{};
    const auto owner = windowPid(d, w);
    if (owner && descendsFrom(*owner, pid) && XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable)
      return w;
  }
  return 0;
}

}  // namespace

pid_t spawnShell(const std::string& command, const std::string& configHome, int stdinFd, int stdoutFd) {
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

Window awaitProgramWindow(Display* d, pid_t pid, std::int64_t since, double* startupMs) {
  Window w = 0;
  while (w == 0 && nowNs() - since < 60'000'000'000) {
    w = programWindow(d, pid);
    if (w == 0) usleep(500);
  }
  *startupMs = static_cast<double>(nowNs() - since) / 1e6;
  return w;
}

void measureResources(Program& p, int toggles, int* wrong) {
  p.rssStart = residentKiB(static_cast<int>(p.ownerPid));
  p.toggles = measureBackToBack(p.subject, toggles, wrong);
  p.rssAfter = residentKiB(static_cast<int>(p.ownerPid));
}

void measureClose(Display* d, Window w, pid_t* pid, Program& p) {
  if (request(p.subject, 1) < 0) return;
  drain(p.subject.radio);
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = w;
  close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  const std::int64_t closedAt = nowNs();
  XSendEvent(d, w, False, NoEventMask, &close);
  XFlush(d);
  std::int64_t rxAt = 0;
  if (readBytes(p.subject.radio, 3, 5000, &rxAt) != "RX;") return;
  p.closeToRxMs = static_cast<double>(rxAt - closedAt) / 1e6;
  while (nowNs() - rxAt < 30'000'000'000) {
    if (waitpid(*pid, nullptr, WNOHANG) == *pid) {
      p.rxToExitMs = static_cast<double>(nowNs() - rxAt) / 1e6;
      *pid = -1;
      return;
    }
    usleep(200);
  }
}

}  // namespace tavilo::bench
