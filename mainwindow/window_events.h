// The way up from a front end to the core: what the user and the window system did, in the core's
// words, and the one thing a front end asks. Front ends know the core by this alone; Form implements it.
#pragma once

#include <optional>
#include <string_view>

#include "mainwindow/layout.h"
#include "mainwindow/menu.h"
#include "mainwindow/timers.h"
#include "ptt/message_hook.h"

namespace tavilo {

class WindowEvents : public MessageReceiver {
 public:
  // The user's gestures. Each first runs what leaving the settings field does, if the field was left
  // and that has not run yet.
  virtual void lampClicked() = 0;
  // An entry of the port list, as the list shows it once the user has chosen.
  virtual void portChosen(int listIndex) = 0;
  // The settings field's text after a keystroke of the user's; the field already shows it.
  virtual void settingsTyped(std::string_view text) = 0;
  // "More>>" or "Less<<".
  virtual void panelButtonClicked() = 0;
  // Check1 or Check2: the core decides the new value, the box never toggles itself.
  virtual void checkBoxClicked(ControlId id) = 0;

  // The settings field lost the keyboard focus, to another control of the window. What leaving it does
  // (and the box it may show) waits until the focus change is complete: a box shown in the middle of
  // it would swallow the click that moved the focus. Safe to call from inside a setter of the window.
  virtual void textFocusLost() = 0;
  // The change of focus, and the click or key that made it, is over: leaving the field takes effect
  // now, unless a gesture already made it.
  virtual void focusChangeComplete() = 0;

  // A choice in the window's menu (the time-out, a modem line, About).
  virtual void menuChosen(MenuItem item) = 0;
  // The radio's bytes have arrived on the serial line: the core reads them now, without waiting.
  virtual void radioBytesArrived() = 0;
  // A timer the core started ran out.
  virtual void timerElapsed(TimerId id) = 0;
  // The program ends: the window closes, the session ends, a signal or the display going away. Only
  // the first call counts. A keyed transmitter is sent back to receive, and that is the last command:
  // no request or gesture is served afterwards.
  virtual void closing() = 0;

  // Whether the window appears minimized as it is shown, as start-up decided from "Run Minimized". The
  // front end takes the decision when it first shows the window: true at most once, since only the
  // start is minimized.
  virtual bool takeStartMinimized() = 0;
  // Where a label's access key sends the focus: the next control after it in the tab order that can
  // take the focus now.
  virtual std::optional<ControlId> focusTargetOfLabel(ControlId label) const = 0;
};

}  // namespace tavilo
