// "Always on top" in Win32's words: the one SetWindowPos call that changes the stacking order and
// nothing else. The call is a parameter so that the Windows-side tests see what reaches it.
#pragma once

#include <windows.h>

namespace tavilo::win32 {

using SetWindowPosCall = BOOL(WINAPI*)(HWND window, HWND insertAfter, int x, int y, int width, int height,
                                       UINT flags);

// Insert after HWND_TOPMOST or HWND_NOTOPMOST with SWP_NOMOVE | SWP_NOSIZE and no other flag: position
// and size stay (the zeros are ignored), and, as without SWP_NOACTIVATE, the window is activated.
inline bool stackOnTop(HWND window, bool topmost, SetWindowPosCall setWindowPos = &SetWindowPos) {
  return setWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE) != FALSE;
}

}  // namespace tavilo::win32
