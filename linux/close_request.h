// The window manager's close request while a message box is open.
#pragma once

#include <QWidget>
#include <functional>

namespace tavilo {

// Qt drops the window manager's close request (WM_DELETE_WINDOW) for a window that a modal box blocks:
// the window would stay, and a keyed radio with it, until the box is answered. While a modal box is
// open, that request to `window` calls `end` instead, from the event loop; otherwise Qt closes the
// window as usual. Lives as long as the window.
void endOnCloseRequestUnderBox(QWidget& window, std::function<void()> end);

}  // namespace tavilo
