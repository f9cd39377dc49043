// Windows found with EnumWindows and compared with the caption in full; messages sent with
// SendMessageTimeout, so that a window counts as reached only once its procedure has run.
#include "tools/host_link_win.h"

#include <string>
#include <string_view>

#include "mainwindow/layout.h"
#include "ptt/host_message.h"

namespace tavilo::tools {

namespace {

BOOL CALLBACK collect(HWND hwnd, LPARAM list) {
  // One character more than the caption: a longer title does not compare equal by its beginning.
  char title[kCaption.size() + 2] = {};
  const int length = GetWindowTextA(hwnd, title, static_cast<int>(sizeof title));
  if (GetWindow(hwnd, GW_OWNER) == nullptr && length > 0 &&
      std::string_view(title, static_cast<std::size_t>(length)) == kCaption) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

std::vector<HWND> findMainWindows() {
  std::vector<HWND> found;
  EnumWindows(&collect, reinterpret_cast<LPARAM>(&found));
  return found;
}

UINT hostMessage() {
  const std::string name(kHostMessageName);
  return RegisterWindowMessageA(name.c_str());
}

HostLinkWin::HostLinkWin(std::vector<HWND> targets, UINT answerTimeoutMs)
    : targets_(std::move(targets)), failed_(targets_.size(), false), message_(hostMessage()),
      answerTimeoutMs_(answerTimeoutMs) {
  for (std::size_t t = 0; t < targets_.size(); ++t) {
    if (message_ == 0 || !IsWindow(targets_[t])) failed_[t] = true;
  }
}

HostLinkWin HostLinkWin::toProgram(std::optional<HWND> window, UINT answerTimeoutMs) {
  if (window) return HostLinkWin({*window}, answerTimeoutMs);
  return HostLinkWin(findMainWindows(), answerTimeoutMs);
}

void HostLinkWin::send(std::int64_t function, std::int64_t state) {
  for (std::size_t t = 0; t < targets_.size(); ++t) {
    if (failed_[t]) continue;
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutA(targets_[t], message_, static_cast<WPARAM>(function), static_cast<LPARAM>(state),
                            SMTO_ABORTIFHUNG, answerTimeoutMs_, &answer) == 0) {
      failed_[t] = true;
    }
  }
}

int HostLinkWin::reached() const {
  int reached = 0;
  for (const bool failed : failed_) {
    if (!failed) ++reached;
  }
  return reached;
}

}  // namespace tavilo::tools
