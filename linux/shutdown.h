// How the program ends when nobody closes its window: a signal that would end it, a fatal signal, or
// exit() called from within (Qt's, when the X display goes away).
#pragma once

#include <QWidget>
#include <atomic>
#include <functional>

#include "linux/window.h"
#include "mainwindow/form.h"
#include "serial/emergency_release.h"
#include "serial/serial_device.h"

namespace tavilo {

// Every signal whose default is to end the process (a logout's SIGHUP, a kill from a script, a limit
// the system enforces) calls `end` from the event loop, as closing the window would; it comes before
// any host request still queued in the window's client messages. A broken pipe does not end the
// program. `end` may be called more than once.
void endOnSignals(QWidget& window, const Form& form, std::function<void()> end);

// The signals whose default is a core dump (a crash, an abort, SIGBUS, SIGSEGV, SIGFPE, SIGILL, SIGTRAP,
// SIGSYS), where the program's state cannot be trusted: while this lives, a last resort writes
// `release`'s bytes to `line` (the open port's descriptor, -1 while closed) with async-signal-safe calls
// only, then the signal does what it did before (the default: the same core dump and exit status). Its
// end puts back what they did before. The release and the line must outlive it; one at a time.
class ReleaseOnFatalSignals {
 public:
  ReleaseOnFatalSignals(const EmergencyRelease& release, const std::atomic<int>& line);
  ~ReleaseOnFatalSignals();
  ReleaseOnFatalSignals(const ReleaseOnFatalSignals&) = delete;
  ReleaseOnFatalSignals& operator=(const ReleaseOnFatalSignals&) = delete;
};

// When the X connection breaks (the X server or XWayland went away), Qt ends the process with exit()
// from the GUI thread and the window never closes: while this lives, such an exit ends the program as
// closing the window would, but without the window, which has no display left to draw on: the core
// hears of the end (a keyed radio is released), and the port is closed, its lock file with it.
class EndOnExit {
 public:
  EndOnExit(Form& form, WindowQt& window, SerialDevice& line);
  ~EndOnExit();
  EndOnExit(const EndOnExit&) = delete;
  EndOnExit& operator=(const EndOnExit&) = delete;
};

}  // namespace tavilo
