// The message loop's look at each message before it is dispatched: keyboard navigation between the
// controls, a label's access key, and the release of a press that completes a change of focus.
#include "windows/window.h"

#include <cctype>

#include "mainwindow/window_events.h"

namespace tavilo {

bool WindowWin::labelAccessKey(char key) {
  if (events_ == nullptr) return false;
  for (const ControlId label : {ControlId::Label1, ControlId::Label2}) {
    if (accessKey(controlLayout(label).text) != key) continue;
    if (const auto target = events_->focusTargetOfLabel(label)) SetFocus(control(*target));
    return true;
  }
  return false;
}

bool WindowWin::preTranslate(MSG& msg) {
  if (hwnd_ == nullptr) return false;
  // Posted now, handled after this release has been dispatched, and the click it makes with it.
  if (waitingForRelease_ && (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP ||
                             msg.message == WM_MBUTTONUP || msg.message == WM_NCLBUTTONUP)) {
    waitingForRelease_ = false;
    PostMessageA(hwnd_, kTextFieldLeft, 0, 0);
  }
  if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
  // A label's access key goes to the control the core names; the dialog manager would look for a
  // dialog procedure to move the focus, and this window has none.
  const bool sysChar = msg.message == WM_SYSCHAR;
  if (sysChar || msg.message == WM_CHAR) {
    HWND focus = GetFocus();
    const LRESULT code = focus == nullptr ? 0 : SendMessageA(focus, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&msg));
    if (sysChar || (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) == 0) {
      const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(msg.wParam)));
      if (labelAccessKey(key)) return true;
    }
  }
  return IsDialogMessageA(hwnd_, &msg) != FALSE;
}

}  // namespace tavilo
