// The Win32 main window: frame, message handling, widths and stacking order, and the setters the core
// calls. Notifications caused by our own setters are not passed to the core.
#include "mainwindow/window_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "mainwindow/form.h"
#include "mainwindow/window_resources_win.h"
#include "ptt/lamp.h"

namespace tavilo {
namespace {

constexpr UINT kTextFieldLeft = WM_APP + 1;
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kMainExStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

std::optional<ControlId> idOfControl(int id) {
  const int index = id - win32::kFirstControlId;
  if (index < 0 || index >= static_cast<int>(kControlCount)) return std::nullopt;
  return static_cast<ControlId>(index);
}

void registerClasses(HINSTANCE instance, HICON bigIcon, HICON smallIcon, WNDPROC mainProc, WNDPROC targetProc) {
  WNDCLASSEXA main{};
  main.cbSize = sizeof main;
  main.lpfnWndProc = mainProc;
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

Win32Window::Win32Window(HINSTANCE instance) : lamp_(kLampGreen), lampBox_(controlSpec(ControlId::Shape1).box) {
  if (HDC screen = GetDC(nullptr)) {
    dpi_ = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
  }
  if (dpi_ <= 0) dpi_ = 96;
  bigIcon_ = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(TAVILO_APP_ICON), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  smallIcon_ = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(TAVILO_APP_ICON), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  bigTransmitIcon_ = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(TAVILO_TRANSMIT_ICON), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  smallTransmitIcon_ = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(TAVILO_TRANSMIT_ICON), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  registerClasses(instance, bigIcon_, smallIcon_, &Win32Window::mainProc, &Win32Window::clickTargetProc);

  // Created as start-up leaves it before it is shown, with the panel closed (the button and a margin
  // either side): the box that start-up may show is centred on the hidden window, and so stands where
  // the window then appears.
  const Box& button = controlSpec(ControlId::Command1).box;
  RECT frame{0, 0, pixels(2 * button.left + button.width), pixels(kClientHeight)};
  AdjustWindowRectEx(&frame, kMainStyle, FALSE, kMainExStyle);
  const std::string caption(kCaption);
  CreateWindowExA(kMainExStyle, win32::kMainClass, caption.c_str(), kMainStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, this);
  if (hwnd_ != nullptr) {
    createControls(instance);
    installSystemMenu();
  }
}

Win32Window::~Win32Window() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  if (toolTip_ != nullptr) DestroyWindow(toolTip_);
  if (font_ != nullptr) DeleteObject(font_);
  if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
  if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
  if (bigTransmitIcon_ != nullptr) DestroyIcon(bigTransmitIcon_);
  if (smallTransmitIcon_ != nullptr) DestroyIcon(smallTransmitIcon_);
}

void Win32Window::show() {
  ShowWindow(hwnd_, startMinimized_ ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
}

bool Win32Window::labelAccessKey(char key) {
  if (form_ == nullptr) return false;
  for (const ControlId label : {ControlId::Label1, ControlId::Label2}) {
    if (accessKey(controlSpec(label).text) != key) continue;
    if (const auto target = form_->focusTargetOfLabel(label)) SetFocus(control(*target));
    return true;
  }
  return false;
}

bool Win32Window::buttonHeld() {
  return GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0;
}

bool Win32Window::preTranslate(MSG& msg) {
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

LRESULT CALLBACK Win32Window::mainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETMINMAXINFO) {
    // Captioned windows have a minimum width above the compact one unless the window allows less.
    // Asked first of all, before WM_NCCREATE: the window is created at the compact width too.
    reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize.x = 1;
    return 0;
  }
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  Win32Window* self = of(hwnd);
  if (self == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    self->hwnd_ = nullptr;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  return self->handle(message, wParam, lParam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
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
      if (!waitingForRelease_ && form_ != nullptr) form_->focusChangeComplete();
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
    case WM_ENDSESSION:
      // The session ends: the transmitter goes back to receive, and from here on nothing is served,
      // whatever arrives before the system ends the process.
      if (wParam != FALSE && form_ != nullptr) form_->closing();
      return 0;
    case WM_CLOSE:
      if (form_ != nullptr) form_->closing();
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcA(hwnd_, message, wParam, lParam);
}

void Win32Window::command(ControlId id, int code) {
  if (form_ == nullptr) return;
  HWND child = control(id);
  if (id == ControlId::Text1 && code == EN_KILLFOCUS) {
    // Leaving the field counts only when the focus moves to another control of this window (or a
    // change of ours moves it), not when the user switches to another program. Nothing may be shown
    // inside EN_KILLFOCUS: the core notes it, and acts once the focus change is over.
    HWND focus = GetFocus();
    if (quiet_ > 0 || (focus != nullptr && IsChild(hwnd_, focus))) {
      form_->textFocusLost();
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
        form_->textEdited(text);
      }
      break;
    case ControlId::Combo1:
      listNotification(child, code);
      break;
    case ControlId::Command1:
      if (code == BN_CLICKED) form_->command1Clicked();
      break;
    case ControlId::Check1:
    case ControlId::Check2:
      if (code == BN_CLICKED) form_->checkClicked(id);
      break;
    default: break;
  }
}

void Win32Window::listNotification(HWND list, int code) {
  // Win32 reports every entry the arrow keys or the wheel pass over while the list is open; only the
  // entry it shows once it closes is the user's choice. A change in the closed list is one at once.
  const auto shown = [list] { return static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0)); };
  switch (code) {
    case CBN_DROPDOWN:
      listOpen_ = true;
      indexAtOpen_ = shown();
      break;
    case CBN_SELCHANGE:
      if (SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0) == FALSE) form_->portChosen(shown());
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
      form_->portChosen(shown());
      break;
    default: break;
  }
}

void Win32Window::setText(ControlId id, std::string_view text) {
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

void Win32Window::setEnabled(ControlId id, bool enabled) {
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

void Win32Window::setCheckValue(ControlId id, std::int16_t value) {
  HWND child = control(id);
  if (child == nullptr) return;
  static_assert(BST_UNCHECKED == 0 && BST_CHECKED == 1 && BST_INDETERMINATE == 2);
  ++quiet_;
  SendMessageA(child, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  --quiet_;
}

void Win32Window::setListIndex(ControlId id, int index) {
  HWND child = control(id);
  if (child == nullptr) return;
  if (listOpen_) indexAtOpen_ = index;  // what Escape goes back to
  ++quiet_;
  SendMessageA(child, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  --quiet_;
}

void Win32Window::setControlBox(ControlId id, const Box& box) {
  if (id == ControlId::Shape1) {
    RECT old = lampRect();
    InvalidateRect(hwnd_, &old, TRUE);
    lampBox_ = box;
    RECT now = lampRect();
    InvalidateRect(hwnd_, &now, TRUE);
    return;
  }
  HWND child = control(id);
  if (child == nullptr) return;
  int height = pixels(box.height);
  if (controlSpec(id).kind == ControlKind::dropDownList) height += (win32::kListRows + 1) * pixels(box.height);
  ++quiet_;
  MoveWindow(child, pixels(box.left), pixels(box.top), pixels(box.width), height, TRUE);
  --quiet_;
}

int Win32Window::frameWidthPixels() const {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_EXSTYLE)));
  return r.right - r.left;
}

std::optional<Twips> Win32Window::outerWidth() const {
  if (hwnd_ == nullptr) return std::nullopt;
  if (IsIconic(hwnd_)) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(hwnd_, &placement)) return std::nullopt;
    return twips(placement.rcNormalPosition.right - placement.rcNormalPosition.left);
  }
  RECT r;
  if (!GetWindowRect(hwnd_, &r)) return std::nullopt;
  return twips(r.right - r.left);
}

std::optional<Twips> Win32Window::clientWidth() const {
  if (hwnd_ == nullptr) return std::nullopt;
  if (IsIconic(hwnd_)) {
    // A minimized window has no client area; its normal one is the normal frame less the borders.
    const auto outer = outerWidth();
    if (!outer) return std::nullopt;
    return *outer - twips(frameWidthPixels());
  }
  RECT r;
  if (!GetClientRect(hwnd_, &r)) return std::nullopt;
  return twips(r.right - r.left);
}

bool Win32Window::setOuterWidth(Twips width) {
  if (hwnd_ == nullptr) return false;
  const int px = pixels(width);
  if (px <= 0) return false;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (IsIconic(hwnd_)) {
    if (!GetWindowPlacement(hwnd_, &placement)) return false;
    placement.rcNormalPosition.right = placement.rcNormalPosition.left + static_cast<int>(px);
    placement.showCmd = SW_SHOWMINNOACTIVE;
    if (!SetWindowPlacement(hwnd_, &placement) || !GetWindowPlacement(hwnd_, &placement)) return false;
    return placement.rcNormalPosition.right - placement.rcNormalPosition.left == px;
  }
  RECT r;
  if (!GetWindowRect(hwnd_, &r)) return false;
  if (!SetWindowPos(hwnd_, nullptr, 0, 0, static_cast<int>(px), r.bottom - r.top,
                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER)) {
    return false;
  }
  return GetWindowRect(hwnd_, &r) && r.right - r.left == px;
}

bool Win32Window::setMinimized() {
  if (hwnd_ == nullptr) return false;
  if (!IsWindowVisible(hwnd_)) {
    startMinimized_ = true;
    return true;
  }
  ShowWindow(hwnd_, SW_MINIMIZE);
  return IsIconic(hwnd_) != FALSE;
}

bool Win32Window::setWindowPos(std::intptr_t insertAfter, int x, int y, int width, int height, unsigned flags) {
  if (hwnd_ == nullptr) return false;
  return SetWindowPos(hwnd_, reinterpret_cast<HWND>(insertAfter), x, y, width, height, flags) != FALSE;
}

namespace {

// The window a message box about to open is centred on; the hook that does it lives for one box.
HWND g_boxOwner = nullptr;
HHOOK g_boxHook = nullptr;

LRESULT CALLBACK centreBoxOnOwner(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && g_boxHook != nullptr) {
    HWND box = reinterpret_cast<HWND>(wParam);
    RECT owner;
    RECT self;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // A hidden owner (the box of start-up) has the place it will appear at already.
    if (GetWindowRect(g_boxOwner, &owner) && GetWindowRect(box, &self) &&
        GetMonitorInfoA(MonitorFromWindow(g_boxOwner, MONITOR_DEFAULTTONEAREST), &monitor)) {
      const int width = self.right - self.left;
      const int height = self.bottom - self.top;
      const RECT& work = monitor.rcWork;
      const int x = std::max(work.left, std::min((owner.left + owner.right - width) / 2, work.right - width));
      const int y = std::max(work.top, std::min((owner.top + owner.bottom - height) / 2, work.bottom - height));
      SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    UnhookWindowsHookEx(g_boxHook);
    g_boxHook = nullptr;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void Win32Window::messageBox(std::string_view text) {
  const std::string terminated(text);
  const std::string title(kMessageBoxTitle);
  // Over the main window, centred on it, not where the system would put a box.
  g_boxOwner = hwnd_;
  g_boxHook = SetWindowsHookExA(WH_CBT, centreBoxOnOwner, nullptr, GetCurrentThreadId());
  MessageBoxA(hwnd_, terminated.c_str(), title.c_str(), MB_OK);
  if (g_boxHook != nullptr) UnhookWindowsHookEx(g_boxHook);
  g_boxHook = nullptr;
}

}  // namespace tavilo
