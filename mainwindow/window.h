// The main window as the core sees it. The front end draws; the core decides. Every value set here
// has already been recorded by the core, so a front end never reads a control back.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/colour.h"
#include "mainwindow/layout.h"
#include "mainwindow/menu.h"
#include "mainwindow/timers.h"
#include "mainwindow/window_icon.h"

namespace tavilo {

// The window's icon follows the core's choice, showing the one chosen last by then, at most this often:
// setting an icon costs the window system far more than the lamp (a property of some 14 KB on X11, some
// milliseconds under Wine), and the host's next request waits meanwhile.
inline constexpr std::chrono::milliseconds kIconFollowsLampEvery{50};

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window() = default;

  // Control updates. They must not call back into the core (set the widget without its signals), but
  // for the focus loss a disabled field may suffer, which the core only notes (textFocusLost).
  virtual void setText(ControlId id, std::string_view text) = 0;  // Command1, Text1
  virtual void setEnabled(ControlId id, bool enabled) = 0;
  virtual void setCheckValue(ControlId id, std::int16_t value) = 0;  // 0, 1, or 2 (shown greyed)
  virtual void setListIndex(ControlId id, int index) = 0;            // -1: no entry selected
  virtual void setLampColour(Colour colour) = 0;
  // The window's icon, as the core chose it (see windowIconFor): shown at once. The core asks it only
  // when it differs from the one shown, and at most every kIconFollowsLampEvery (TimerId::windowIcon).
  virtual void setWindowIcon(WindowIcon icon) = 0;
  virtual void setControlBox(ControlId id, const Box& box) = 0;
  virtual void setToolTip(ControlId id, std::string_view text) = 0;

  // Widths of the window in its normal (not minimized) state, also while it is minimized or not yet
  // shown. Empty when the window system cannot tell.
  virtual std::optional<Twips> outerWidth() const = 0;
  virtual std::optional<Twips> clientWidth() const = 0;
  // Keeps height and position. False when the window refuses.
  [[nodiscard]] virtual bool setOuterWidth(Twips width) = 0;
  // Above every window that is not on top itself, or back among the others; position and size stay.
  // False when the window system refuses.
  [[nodiscard]] virtual bool setTopmost(bool topmost) = 0;
  // Modal, OK button only, no icon, over the main window; returns when the user has closed it. Host
  // messages are still served.
  virtual void messageBox(std::string_view text) = 0;
  // A question in a box like messageBox's, with the buttons Yes and No, No the default (Enter takes it):
  // true only when the user chose Yes. Host messages are still served.
  [[nodiscard]] virtual bool askYesNo(std::string_view question) = 0;

  // The menu's check marks (the chosen time-out, a raised modem line).
  virtual void setMenuChecked(MenuItem item, bool checked) = 0;
  // The timers of the window's thread, one of each: after `delay` the front end forwards
  // timerElapsed(id), once. Starting one again starts its count again; a timer cancelled does not run out.
  virtual void startTimer(TimerId id, std::chrono::milliseconds delay) = 0;
  virtual void cancelTimer(TimerId id) = 0;
  // The core waits for the radio's answer to a question: while it does, the front end calls
  // radioBytesArrived() as the radio's bytes come. A line that announces its bytes itself (QSerialPort's
  // readyRead) has nothing more to do; one that does not is polled meanwhile, and only meanwhile.
  virtual void awaitRadio(bool awaited) = 0;
  // The local time of day, "14:02:11", for the notes the lamp's tooltip carries.
  virtual std::string timeOfDay() const = 0;
  // A problem the user should hear of beside the tooltip (Linux: a line on standard error).
  virtual void reportProblem(std::string_view line) = 0;
};

}  // namespace tavilo
