// How the program ends when nobody closes its window: a signal that would end it, or exit() called
// from within (Qt's, when the X display goes away).
#pragma once

#include <QWidget>
#include <functional>

#include "mainwindow/form.h"

namespace tavilo {

// Every signal whose default is to end the process (a logout's SIGHUP, a kill from a script, a limit
// the system enforces) calls `end` from the event loop, as closing the window would; it comes before
// any host request still queued in the window's client messages. A broken pipe does not end the
// program. `end` may be called more than once.
void endOnSignals(QWidget& window, const Form& form, std::function<void()> end);

// When the X connection breaks (the X server or XWayland went away), Qt ends the process with exit()
// from the GUI thread and the window never closes: while this lives, such an exit announces the end
// to the core.
class EndOnExit {
 public:
  explicit EndOnExit(Form& form);
  ~EndOnExit();
  EndOnExit(const EndOnExit&) = delete;
  EndOnExit& operator=(const EndOnExit&) = delete;
};

}  // namespace tavilo
