// The Win32 main window: its classes and frame, its window procedure, and the setters of the controls
// that the core calls. Notifications caused by our own setters are not passed to the core.
#include "windows/window.h"

#include <string>
#include <utility>

#include "mainwindow/window_events.h"
#include "windows/window_resources.h"
#include "ptt/lamp.h"
#include "windows/message_hook.h"

namespace tavilo {
namespace {

std::optional<ControlId> idOfControl(int id) {
  const int index = id - win32::kFirstControlId;
  if (index < 0 || index >= static_cast<int>(kControlCount)) return std::nullopt;
  return static_cast<ControlId>(index);
}

void registerClasses(HINSTANCE instance, HICON bigIcon, HICON smallIcon, WNDPROC mainProc, WNDPROC targetProc) {
  WNDCLASSEXA main{};
  main.cbSize = sizeof main;
  main.lpfnWndProc = mainProc;
  main.cbWndExtra = WndProcs::kExtraBytes;  // where the host message hook finds whom to tell
  main.hInstance = instance;
  main.hIcon = bigIcon;
  main.hIconSm = smallIcon;
  main.hCursor = LoadCursor(nullptr, IDC_ARROW);
  main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  main.lpszClassName = win32::kMainClass;
  RegisterClassExA(&main);

  // Draws nothing and erases nothing, so the lamp below shows through; a double click arrives as
  // its own message, which keeps it from being a second click.
  WNDCLASSEXA target{};
  target.cbSize = sizeof target;
  target.style = CS_DBLCLKS;
  target.lpfnWndProc = targetProc;
  target.hInstance = instance;
  target.hCursor = LoadCursor(nullptr, IDC_ARROW);
  target.lpszClassName = win32::kClickTargetClass;
  RegisterClassExA(&target);
}

}  // namespace

WindowWin::WindowWin(HINSTANCE instance) : lamp_(kLampGreen) {
  if (HDC screen = GetDC(nullptr)) {
    dpi_ = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
  }
  if (dpi_ <= 0) dpi_ = 96;
  // Each icon at the sizes the window shows: the big one (Alt+Tab, the taskbar) and the small one (the caption).
  for (const auto& [icon, id] : {std::pair{WindowIcon::receive, TAVILO_APP_ICON},
                                 std::pair{WindowIcon::transmit, TAVILO_TRANSMIT_ICON},
                                 std::pair{WindowIcon::receiveUnconfirmed, TAVILO_UNCONFIRMED_ICON},
                                 std::pair{WindowIcon::transmitUnconfirmed, TAVILO_TRANSMIT_UNCONFIRMED_ICON},
                                 std::pair{WindowIcon::noPort, TAVILO_NOPORT_ICON}}) {
    auto& [big, small] = icons_[static_cast<std::size_t>(icon)];
    big = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                        GetSystemMetrics(SM_CYICON), 0));
    small = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                          GetSystemMetrics(SM_CYSMICON), 0));
  }
  const auto& [bigIcon, smallIcon] = icons_[static_cast<std::size_t>(WindowIcon::receive)];
  registerClasses(instance, bigIcon, smallIcon, &WindowWin::mainProc, &WindowWin::clickTargetProc);

  // Created as start-up leaves it before it is shown, with the panel closed (the button and a margin
  // either side): the box that start-up may show is centred on the hidden window, and so stands where
  // the window then appears.
  const Box& button = controlLayout(ControlId::Command1).box;
  RECT frame{0, 0, pixels(2 * button.left + button.width), pixels(kClientHeight)};
  AdjustWindowRectEx(&frame, win32::kMainStyle, FALSE, win32::kMainExStyle);
  const std::string caption(kCaption);
  CreateWindowExA(win32::kMainExStyle, win32::kMainClass, caption.c_str(), win32::kMainStyle, CW_USEDEFAULT,
                  CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, this);
  if (hwnd_ != nullptr) {
    createControls(instance);
    installSystemMenu();
  }
}

WindowWin::~WindowWin() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  if (toolTip_ != nullptr) DestroyWindow(toolTip_);
  if (font_ != nullptr) DeleteObject(font_);
  for (const auto& sizes : icons_) {
    for (HICON icon : sizes) {
      if (icon != nullptr) DestroyIcon(icon);
    }
  }
}

bool WindowWin::buttonHeld() {
  return GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0;
}

LRESULT CALLBACK WindowWin::mainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETMINMAXINFO) {
    // Captioned windows have a minimum width above the compact one unless the window allows less.
    // Asked first of all, before WM_NCCREATE: the window is created at the compact width too.
    reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize.x = 1;
    return 0;
  }
  if (message == WM_NCCREATE) {
    auto* self = static_cast<WindowWin*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  WindowWin* self = of(hwnd);
  if (self == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    self->hwnd_ = nullptr;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  return self->handle(message, wParam, lParam);
}

LRESULT WindowWin::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam != 0) {
        if (const auto id = idOfControl(LOWORD(wParam))) command(*id, HIWORD(wParam));
      } else if (HIWORD(wParam) == 0) {
        // A choice in the time-out submenu of the system menu: Wine sends WM_COMMAND for the items of
        // a submenu there, where Windows sends WM_SYSCOMMAND.
        (void)menuCommand(LOWORD(wParam));
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(hwnd_, &ps)) {
        paintLamp(dc);
        EndPaint(hwnd_, &ps);
      }
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd_, focus)) lastFocus_ = focus;
      }
      break;
    case WM_SETFOCUS: {
      HWND next = lastFocus_ != nullptr && IsWindowEnabled(lastFocus_) ? lastFocus_
                                                                         : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
      if (next != nullptr) SetFocus(next);
      return 0;
    }
    case kTextFieldLeft:
      // A press that moved the focus is still held: a box now would take its release and the click
      // would be lost. A click that follows runs the leaving first itself; otherwise the release
      // completes it (see preTranslate).
      waitingForRelease_ = buttonHeld();
      if (!waitingForRelease_ && events_ != nullptr) events_->focusChangeComplete();
      return 0;
    case WM_SYSCOMMAND:
      if (menuCommand(static_cast<UINT>(wParam & 0xFFF0))) return 0;
      break;
    case WM_CONTEXTMENU: {
      // A right-click on the title bar gets the system menu, which carries the same items.
      const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (lParam != -1 && SendMessageA(hwnd_, WM_NCHITTEST, 0, lParam) != HTCLIENT) break;
      showContextMenu(at);
      return 0;
    }
    case WM_TIMER:
      timerElapsed(static_cast<UINT_PTR>(wParam));
      return 0;
    case win32::kShareSocketMessage:
      if (shareSockets_) shareSockets_(wParam, lParam);
      return 0;
    case WM_ENDSESSION:
      // The session ends: the transmitter goes back to receive, and from here on nothing is served,
      // whatever arrives before the system ends the process.
      if (wParam != FALSE && events_ != nullptr) events_->closing();
      return 0;
    case WM_CLOSE:
      if (events_ != nullptr) events_->closing();
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcA(hwnd_, message, wParam, lParam);
}

void WindowWin::command(ControlId id, int code) {
  if (events_ == nullptr) return;
  HWND child = control(id);
  if (id == ControlId::Text1 && code == EN_KILLFOCUS) {
    // Leaving the field counts only when the focus moves to another control of this window (or a
    // change of ours moves it), not when the user switches to another program. Nothing may be shown
    // inside EN_KILLFOCUS: the core notes it, and acts once the focus change is over.
    HWND focus = GetFocus();
    if (quiet_ > 0 || (focus != nullptr && IsChild(hwnd_, focus))) {
      events_->textFocusLost();
      PostMessageA(hwnd_, kTextFieldLeft, 0, 0);
    }
    return;
  }
  if (quiet_ > 0) return;
  switch (id) {
    case ControlId::Text1:
      if (code == EN_CHANGE) {
        std::string text(static_cast<std::size_t>(GetWindowTextLengthA(child)) + 1, '\0');
        text.resize(static_cast<std::size_t>(GetWindowTextA(child, text.data(), static_cast<int>(text.size()))));
        events_->settingsTyped(text);
      }
      break;
    case ControlId::Combo1:
      listNotification(child, code);
      break;
    case ControlId::Command1:
      if (code == BN_CLICKED) events_->panelButtonClicked();
      break;
    case ControlId::Check1:
    case ControlId::Check2:
      if (code == BN_CLICKED) events_->checkBoxClicked(id);
      break;
    default: break;
  }
}

void WindowWin::setText(ControlId id, std::string_view text) {
  HWND child = control(id);
  if (child == nullptr) return;
  const std::string terminated(text);
  std::string current(static_cast<std::size_t>(GetWindowTextLengthA(child)) + 1, '\0');
  current.resize(static_cast<std::size_t>(GetWindowTextA(child, current.data(), static_cast<int>(current.size()))));
  if (current == terminated) return;  // rewriting the same text would move the caret
  ++quiet_;
  SetWindowTextA(child, terminated.c_str());
  --quiet_;
}

void WindowWin::setEnabled(ControlId id, bool enabled) {
  HWND child = control(id);
  if (child == nullptr) return;
  ++quiet_;
  // A disabled control keeps no focus; hand it on so the keyboard still reaches the window.
  if (!enabled && GetFocus() == child) {
    HWND next = GetNextDlgTabItem(hwnd_, child, FALSE);
    SetFocus(next != child ? next : hwnd_);
  }
  EnableWindow(child, enabled ? TRUE : FALSE);
  --quiet_;
}

void WindowWin::setCheckValue(ControlId id, std::int16_t value) {
  HWND child = control(id);
  if (child == nullptr) return;
  static_assert(BST_UNCHECKED == 0 && BST_CHECKED == 1 && BST_INDETERMINATE == 2);
  ++quiet_;
  SendMessageA(child, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  --quiet_;
}

void WindowWin::setListIndex(ControlId id, int index) {
  HWND child = control(id);
  if (child == nullptr) return;
  if (listOpen_) indexAtOpen_ = index;  // what Escape goes back to
  ++quiet_;
  SendMessageA(child, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  --quiet_;
}

void WindowWin::setControlBox(ControlId id, const Box& box) {
  HWND child = control(id);
  if (child == nullptr) return;
  ++quiet_;
  MoveWindow(child, pixels(box.left), pixels(box.top), pixels(box.width), heightOf(id, box), TRUE);
  --quiet_;
}

}  // namespace tavilo
