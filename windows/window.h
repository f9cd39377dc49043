// The main window on Win32: a fixed-frame top-level window with the controls of the layout table,
// drawn at the screen's DPI. It forwards the user's gestures to the core and draws what the core sets.
#pragma once

#include <windows.h>

#include <array>
#include <functional>

#include "mainwindow/window.h"
#include "windows/menu.h"

namespace tavilo {

class WindowEvents;

// Names and numbers of the window's parts; the Wine tests' probe finds the window and its controls by them.
namespace win32 {
inline constexpr char kMainClass[] = "TaviloPttMain";
inline constexpr char kClickTargetClass[] = "TaviloPttClickTarget";
// The main window's frame: a caption with the system menu and a minimize box, no sizing border; the
// system menu's own items follow from it.
inline constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
inline constexpr DWORD kMainExStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
inline constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL, which the dialog manager sends
inline constexpr int kListRows = static_cast<int>(kPortNames.size());
// The timer that reads the line while the core waits for the radio's answer, and how often it does.
inline constexpr UINT_PTR kRadioPollTimer = 3;
inline constexpr UINT kRadioPollMs = 10;
// The message every event of the radio-sharing port's sockets arrives as (see ShareSocketsWin).
inline constexpr UINT kShareSocketMessage = WM_APP + 2;
inline int controlId(ControlId id) { return kFirstControlId + static_cast<int>(id); }
}  // namespace win32

class WindowWin final : public Window {
 public:
  // Creates the window and its controls, not shown. Check created() afterwards.
  explicit WindowWin(HINSTANCE instance);
  ~WindowWin() override;

  bool created() const { return hwnd_ != nullptr; }
  HWND handle() const { return hwnd_; }
  // The core that receives the gestures; none are forwarded before.
  void attach(WindowEvents& events) { events_ = &events; }
  // Where win32::kShareSocketMessage goes.
  void onShareSocketMessage(std::function<void(WPARAM, LPARAM)> handler) { shareSockets_ = std::move(handler); }
  // Shows the window, minimized when start-up decided so.
  void show();
  // Keyboard navigation and access keys; true when the message was handled and must not be dispatched.
  bool preTranslate(MSG& msg);

  void setText(ControlId id, std::string_view text) override;
  void setEnabled(ControlId id, bool enabled) override;
  void setCheckValue(ControlId id, std::int16_t value) override;
  void setListIndex(ControlId id, int index) override;
  void setLampColour(Colour colour) override;
  void setWindowIcon(WindowIcon icon) override;
  void setControlBox(ControlId id, const Box& box) override;
  void setToolTip(ControlId id, std::string_view text) override;
  std::optional<Twips> outerWidth() const override;
  std::optional<Twips> clientWidth() const override;
  bool setOuterWidth(Twips width) override;
  bool setTopmost(bool topmost) override;
  void messageBox(std::string_view text) override;
  bool askYesNo(std::string_view question) override;
  void setMenuChecked(MenuItem item, bool checked) override;
  void startTimer(TimerId id, std::chrono::milliseconds delay) override;
  void cancelTimer(TimerId id) override;
  void awaitRadio(bool awaited) override;
  std::string timeOfDay() const override;
  void reportProblem(std::string_view line) override;

 private:
  // Posted when the settings field has lost the focus, and again at the release of a press that moved
  // it: arriving with no button held, it tells the core that the change of focus is over.
  static constexpr UINT kTextFieldLeft = WM_APP + 1;

  // The window procedures, and the notifications they hand on to the core (window.cpp).
  static LRESULT CALLBACK mainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void command(ControlId id, int code);
  static bool buttonHeld();
  static WindowWin* of(HWND hwnd) { return reinterpret_cast<WindowWin*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)); }
  HWND control(ControlId id) const { return controls_[static_cast<std::size_t>(id)]; }
  // The port list's open and close (port_list.cpp).
  void listNotification(HWND list, int code);
  // The controls, their font and tooltips (controls.cpp).
  void createControls(HINSTANCE instance);
  // A control's height in pixels for this box: a drop-down list's window is as high as its open list.
  int heightOf(ControlId id, const Box& box) const;
  HFONT chooseFont() const;
  void addToolTip(ControlId id, std::string_view text);
  // A label's access key (keyboard.cpp).
  bool labelAccessKey(char key);
  // The lamp, its click target and the window's icons (lamp.cpp).
  static LRESULT CALLBACK clickTargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void paintLamp(HDC dc) const;
  RECT lampRect() const;
  // The menu, built from the core's table into the system menu and into each right-click's popup (menu.cpp).
  void installSystemMenu();
  bool menuCommand(UINT command);
  void showContextMenu(POINT at);
  // The core's timers and the line's reading (timers.cpp).
  void timerElapsed(UINT_PTR id);
  // Widths (placement.cpp).
  int frameWidthPixels() const;
  int pixels(Twips twips) const { return pixelsFromTwips(twips, dpi_); }
  Twips twips(int pixels) const { return twipsFromPixels(pixels, dpi_); }

  HWND hwnd_ = nullptr;
  HWND toolTip_ = nullptr;
  HFONT font_ = nullptr;
  std::array<std::array<HICON, 2>, kWindowIconCount> icons_{};  // by WindowIcon: big, small
  HMENU systemMenu_ = nullptr;
  std::array<bool, kMenuItemCount> menuChecks_{};
  std::array<HWND, kControlCount> controls_{};
  WindowEvents* events_ = nullptr;
  std::function<void(WPARAM, LPARAM)> shareSockets_;
  int dpi_ = 96;
  Colour lamp_;
  // The lamp is painted by the window itself, where the layout puts it; the core never moves it.
  const Box lampBox_ = controlLayout(ControlId::Shape1).box;
  bool radioAwaited_ = false;  // kRadioPollTimer running
  bool lampPressed_ = false;
  // Above 0 while a setter of ours changes a control: the notifications it causes are not the user's.
  int quiet_ = 0;
  HWND lastFocus_ = nullptr;
  bool waitingForRelease_ = false;  // a press moved the focus out of the settings field
  // The port list between CBN_DROPDOWN and CBN_CLOSEUP, and the entry it showed when it opened.
  bool listOpen_ = false;
  int indexAtOpen_ = -1;
};

}  // namespace tavilo
