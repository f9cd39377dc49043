// The Linux program with a settings directory of its own whose COM1 is the benchmark's pty, sent to
// through X11 by the benchmark itself.
#include <unistd.h>

#include <fstream>

#include "bench/launch.h"

namespace tavilo::bench {

LinuxProgram::LinuxProgram(Display* d, const std::string& command)
    : config_(std::filesystem::temp_directory_path() / ("tavilo-bench-" + std::to_string(getpid()))) {
  std::filesystem::create_directories(config_);
  std::ofstream(config_ / "VELM.ini") << "[Ports]\nCOM1=" << radio_.linePath() << "\n";
  const std::int64_t execAt = nowNs();
  pid_ = spawnShell(command, config_.string());
  const Window w = awaitProgramWindow(d, pid_, execAt, &run.startupMs);
  if (w == 0) return;
  window_ = w;
  run.started = true;
  run.ownerPid = windowPid(d, w).value_or(pid_);
  host_.emplace(d, std::vector<Window>{w});
  run.subject.name = "Linux program (X11 message)";
  run.subject.radio = radio_.radio();
  run.subject.send = [this](int state) {
    host_->send(0, state);
    host_->flush();
  };
}

LinuxProgram::~LinuxProgram() {
  if (pid_ > 0) stopChild(pid_);
  std::filesystem::remove_all(config_);
}

}  // namespace tavilo::bench
