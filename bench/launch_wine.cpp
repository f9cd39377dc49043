// The Windows side under Wine: the program and the bare client, each started with COM1 pointed at a pty
// of its own, and the Windows sender that wakes each of them.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "bench/launch.h"

namespace tavilo::bench {

namespace {

std::filesystem::path outputFile(const char* what) {
  static int count = 0;
  return std::filesystem::temp_directory_path() /
         ("tavilo-" + std::string(what) + "-" + std::to_string(getpid()) + "-" + std::to_string(++count));
}

// The first line a Windows process wrote to its output file, waiting up to `timeoutMs` for it; without
// the carriage return that its C library writes in text mode.
std::string firstLine(const std::filesystem::path& file, int timeoutMs) {
  std::string said;
  for (int waited = 0; waited < timeoutMs && said.find('\n') == std::string::npos; waited += 10) {
    usleep(10000);
    std::ifstream in(file);
    std::getline(in, said, '\0');
  }
  said = said.substr(0, said.find('\n'));
  if (!said.empty() && said.back() == '\r') said.pop_back();
  return said;
}

// Wine opens COM1 through this link when the process opens the port: a process started after the
// link was pointed at a pty keeps that pty.
void pointCom1At(const std::string& com1, const Pty& radio) {
  std::error_code ec;
  std::filesystem::remove(com1, ec);
  std::filesystem::create_symlink(radio.linePath(), com1);
}

}  // namespace

WineSender::WineSender(const std::string& command, const std::string& arguments) : out_(outputFile("sender")) {
  outFd_ = open(out_.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
  int pipeFds[2];
  if (outFd_ < 0 || pipe2(pipeFds, O_CLOEXEC) != 0) return;
  pid_ = spawnShell(arguments.empty() ? command : command + " " + arguments, "", pipeFds[0], outFd_);
  close(pipeFds[0]);
  const std::string said = firstLine(out_, 30000);
  if (said.rfind("ready", 0) != 0) {
    std::fprintf(stderr, "ptt_latency_x11: the Windows sender did not get ready: %s\n", said.c_str());
    close(pipeFds[1]);
    return;
  }
  toSender_ = pipeFds[1];
}

WineSender::~WineSender() {
  // End of input ends the sender; the signal is for one that does not read it.
  if (toSender_ >= 0) close(toSender_);
  if (pid_ > 0) stopChild(pid_);
  if (outFd_ >= 0) close(outFd_);
  std::error_code ec;
  std::filesystem::remove(out_, ec);
}

void WineSender::send(int state) {
  char line[16];
  const int n = std::snprintf(line, sizeof line, "0 %d\n", state);
  (void)write(toSender_, line, static_cast<std::size_t>(n));
}

WineProgram::WineProgram(Display* d, const WineCommands& commands) {
  pointCom1At(commands.com1, radio_);
  const std::int64_t execAt = nowNs();
  pid_ = spawnShell(commands.program, "");
  // The program opens its port before it shows the window: once the window is there, COM1 is free to
  // be pointed elsewhere.
  window_ = awaitProgramWindow(d, pid_, execAt, &run.startupMs);
  if (window_ == 0) return;
  sender_.emplace(commands.sender, "");
  if (!sender_->ready()) return;
  run.started = true;
  run.ownerPid = windowPid(d, window_).value_or(pid_);
  run.subject.name = "Windows program under Wine";
  run.subject.radio = radio_.radio();
  run.subject.send = [this](int state) { sender_->send(state); };
}

WineProgram::~WineProgram() {
  sender_.reset();
  if (pid_ > 0) stopChild(pid_);
}

BareWin32Client::BareWin32Client(const WineCommands& commands) : out_(outputFile("bare-client")) {
  pointCom1At(commands.com1, radio_);
  outFd_ = open(out_.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
  if (outFd_ < 0) return;
  pid_ = spawnShell(commands.bareClient, "", -1, outFd_);
  // It opens COM1 before it creates its window and says "window HANDLE".
  const std::string said = firstLine(out_, 60000);
  if (said.rfind("window ", 0) != 0) {
    std::fprintf(stderr, "ptt_latency_x11: the bare Win32 client did not start: %s\n", said.c_str());
    return;
  }
  sender_.emplace(commands.sender, "--window " + said.substr(7));
  subject.name = "bare Win32 client under Wine";
  subject.radio = radio_.radio();
  subject.send = [this](int state) { sender_->send(state); };
}

BareWin32Client::~BareWin32Client() {
  sender_.reset();
  if (pid_ > 0) stopChild(pid_);
  if (outFd_ >= 0) close(outFd_);
  std::error_code ec;
  std::filesystem::remove(out_, ec);
}

}  // namespace tavilo::bench
