// Time per keystroke in the settings field with the real Linux serial line and settings file: each
// keystroke closes the port, applies the text, saves it and opens the port again.
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "mainwindow/form.h"
#include "serial/serial_control.h"
#include "linux/serial_device.h"
#include "linux/settings_store.h"

namespace tb = tavilo::bench;

namespace {

// The window plays no part in the reconfiguration path; this one only keeps what it is told.
class QuietWindow final : public tavilo::Window {
 public:
  void setText(tavilo::ControlId, std::string_view) override {}
  void setEnabled(tavilo::ControlId, bool) override {}
  void setCheckValue(tavilo::ControlId, std::int16_t) override {}
  void setListIndex(tavilo::ControlId, int) override {}
  void setLampColour(tavilo::Colour) override {}
  void setWindowIcon(tavilo::WindowIcon) override {}
  void setControlBox(tavilo::ControlId, const tavilo::Box&) override {}
  void setToolTip(tavilo::ControlId, std::string_view) override {}
  std::optional<tavilo::Twips> outerWidth() const override { return 4005; }
  std::optional<tavilo::Twips> clientWidth() const override { return 4005; }
  bool setOuterWidth(tavilo::Twips) override { return true; }
  bool setTopmost(bool) override { return true; }
  void messageBox(std::string_view text) override { std::fprintf(stderr, "message box: %.*s\n", int(text.size()), text.data()); }
  bool askYesNo(std::string_view) override { return false; }
  void setMenuChecked(tavilo::MenuItem, bool) override {}
  void startTimer(tavilo::TimerId, std::chrono::milliseconds) override {}
  void cancelTimer(tavilo::TimerId) override {}
  void awaitRadio(bool) override {}
  std::string timeOfDay() const override { return "00:00:00"; }
  void reportProblem(std::string_view line) override {
    std::fprintf(stderr, "problem: %.*s\n", int(line.size()), line.data());
  }
};

class NoHook final : public tavilo::MessageHook {
 public:
  std::optional<std::uint32_t> registerMessage(std::string_view) override { return 1; }
  bool hookWindow() override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  tb::Pty radio;
  const auto config = std::filesystem::temp_directory_path() / ("tavilo-reconf-" + std::to_string(getpid()));
  std::filesystem::create_directories(config);
  std::ofstream(config / "VELM.ini") << "[Ports]\nCOM1=" << radio.linePath() << "\n";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  QCoreApplication app(argc, argv);

  tavilo::SerialDeviceQt device;
  tavilo::SerialControl comport(device);
  tavilo::SettingsStoreQt store;
  QuietWindow window;
  NoHook hook;
  tavilo::Form form(comport, store, window, hook);
  form.load();
  form.panelButtonClicked();
  if (comport.portOpen() != true) {
    std::fprintf(stderr, "reconfigure_qt: the port did not open on %s\n", radio.linePath().c_str());
    return 1;
  }

  std::vector<std::int64_t> samples;
  samples.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* text = i % 2 == 0 ? "9600,n,8," : "9600,n,8,1";
    const std::int64_t t0 = tb::nowNs();
    form.settingsTyped(text);
    samples.push_back(tb::nowNs() - t0);
  }
  const bool open = comport.portOpen() == true;
  std::filesystem::remove_all(config);
  const tb::Summary s = tb::summarize(samples);
  std::printf("settings field keystroke (close, apply, save, open), %d keystrokes: median %.1f us, p99 %.1f us, max %.1f us\n",
              count, s.median, s.p99, s.max);
  return open ? 0 : 1;
}
