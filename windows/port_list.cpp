// The port list's notifications: only the entry the list shows once it has closed is the user's choice.
#include "windows/window.h"

#include "mainwindow/window_events.h"

namespace tavilo {

void WindowWin::listNotification(HWND list, int code) {
  // Win32 reports every entry the arrow keys or the wheel pass over while the list is open; only the
  // entry it shows once it closes is the user's choice. A change in the closed list is one at once.
  const auto shown = [list] { return static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0)); };
  switch (code) {
    case CBN_DROPDOWN:
      listOpen_ = true;
      indexAtOpen_ = shown();
      break;
    case CBN_SELCHANGE:
      if (SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0) == FALSE) events_->portChosen(shown());
      break;
    case CBN_SELENDCANCEL:
      // Escape, a click outside the list, or the focus leaving: the list shows the port in force
      // again. Wine puts the entry back for a click outside but not for Escape.
      if (listOpen_) {
        ++quiet_;
        SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(indexAtOpen_), 0);
        --quiet_;
      }
      break;
    case CBN_CLOSEUP:
      // The core ignores an entry already in force, so a CBN_SELCHANGE after this one is harmless.
      if (!listOpen_) break;
      listOpen_ = false;
      events_->portChosen(shown());
      break;
    default: break;
  }
}

}  // namespace tavilo
