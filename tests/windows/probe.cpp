// A Windows-side probe for the end-to-end tests: reads the program's window through Win32 calls from
// another process (state, controls, focus, message boxes and where they stand, open menus, resources),
// sends it what the host and the system send (requests, paced or as a backlog, the session's end, a
// cancelled mode), crashes it, and sets up the registry where "wine reg" cannot (access lists, very long values);
// prints key=value lines.
#include <windows.h>

#include <sddl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/layout.h"
#include "windows/window.h"
#include "tools/host_link_win.h"

namespace {

using tavilo::win32::kFirstControlId;
using tavilo::win32::kMainClass;

HWND mainWindow() {
  // With two copies running, the test names the one it means.
  char chosen[32] = {};
  if (GetEnvironmentVariableA("TAVILO_PROBE_WINDOW", chosen, sizeof chosen) > 0) {
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoll(chosen, nullptr, 0)));
  }
  const std::string caption(tavilo::kCaption);
  return FindWindowA(kMainClass, caption.c_str());
}

std::string textOf(HWND hwnd) {
  // Room for a box with the program's usage in it.
  char buffer[4096] = {};
  // WM_GETTEXT works across processes for any window, unlike GetWindowText on controls.
  SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                      nullptr);
  return buffer;
}

const char* nameOf(HWND main, HWND child) {
  if (child == nullptr) return "none";
  if (child == main) return "window";
  for (const auto& layout : tavilo::kControls) {
    if (GetDlgItem(main, kFirstControlId + static_cast<int>(layout.id)) == child) return layout.name.data();
  }
  return "other";
}

int state() {
  HWND main = mainWindow();
  if (main == nullptr) {
    std::printf("found=0\n");
    return 1;
  }
  RECT outer;
  RECT client;
  GetWindowRect(main, &outer);
  GetClientRect(main, &client);
  POINT origin{0, 0};
  ClientToScreen(main, &origin);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(main, &placement);
  const LONG_PTR exStyle = GetWindowLongPtrA(main, GWL_EXSTYLE);
  const LONG_PTR style = GetWindowLongPtrA(main, GWL_STYLE);
  std::printf("found=1\nhwnd=%lld\n", static_cast<long long>(reinterpret_cast<INT_PTR>(main)));
  // Under Wine: the X11 window that carries the window's icons to the desktop (_NET_WM_ICON). Wine
  // hands WM_GETICON to no other process, so the icons are read there.
  std::printf("x11_window=%lld\n",
              static_cast<long long>(reinterpret_cast<INT_PTR>(GetPropA(main, "__wine_x11_whole_window"))));
  std::printf("visible=%d\niconic=%d\ntopmost=%d\n", IsWindowVisible(main) ? 1 : 0, IsIconic(main) ? 1 : 0,
              (exStyle & WS_EX_TOPMOST) != 0 ? 1 : 0);
  std::printf("caption=%s\n", textOf(main).c_str());
  std::printf("style_minimizebox=%d\nstyle_maximizebox=%d\nstyle_thickframe=%d\nstyle_appwindow=%d\n",
              (style & WS_MINIMIZEBOX) != 0 ? 1 : 0, (style & WS_MAXIMIZEBOX) != 0 ? 1 : 0,
              (style & WS_THICKFRAME) != 0 ? 1 : 0, (exStyle & WS_EX_APPWINDOW) != 0 ? 1 : 0);
  std::printf("outer_width=%ld\nouter_height=%ld\nouter_left=%ld\nouter_top=%ld\n", outer.right - outer.left,
              outer.bottom - outer.top, outer.left, outer.top);
  std::printf("normal_width=%ld\nnormal_height=%ld\n",
              placement.rcNormalPosition.right - placement.rcNormalPosition.left,
              placement.rcNormalPosition.bottom - placement.rcNormalPosition.top);
  std::printf("client_width=%ld\nclient_height=%ld\nclient_x=%ld\nclient_y=%ld\n", client.right, client.bottom,
              origin.x, origin.y);
  HDC screen = GetDC(nullptr);
  std::printf("dpi=%d\n", GetDeviceCaps(screen, LOGPIXELSX));
  ReleaseDC(nullptr, screen);

  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info);
  std::printf("focus=%s\ncapture=%s\n", nameOf(main, info.hwndFocus), nameOf(main, info.hwndCapture));

  for (const auto& layout : tavilo::kControls) {
    HWND child = GetDlgItem(main, kFirstControlId + static_cast<int>(layout.id));
    if (child == nullptr) continue;
    const char* name = layout.name.data();
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
    std::printf("%s.enabled=%d\n%s.visible=%d\n", name, IsWindowEnabled(child) ? 1 : 0, name,
                IsWindowVisible(child) ? 1 : 0);
    std::printf("%s.rect=%ld,%ld,%ld,%ld\n", name, r.left, r.top, r.right - r.left, r.bottom - r.top);
    std::printf("%s.text=%s\n", name, textOf(child).c_str());
    if (layout.kind == tavilo::ControlKind::checkBox) {
      std::printf("%s.check=%lld\n", name, static_cast<long long>(SendMessageA(child, BM_GETCHECK, 0, 0)));
      std::printf("%s.style=%lld\n", name, static_cast<long long>(GetWindowLongPtrA(child, GWL_STYLE) & BS_TYPEMASK));
    }
    if (layout.kind == tavilo::ControlKind::dropDownList) {
      std::printf("%s.index=%lld\n%s.count=%lld\n", name, static_cast<long long>(SendMessageA(child, CB_GETCURSEL, 0, 0)),
                  name, static_cast<long long>(SendMessageA(child, CB_GETCOUNT, 0, 0)));
      std::printf("%s.dropped=%lld\n%s.item_height=%lld\n", name,
                  static_cast<long long>(SendMessageA(child, CB_GETDROPPEDSTATE, 0, 0)), name,
                  static_cast<long long>(SendMessageA(child, CB_GETITEMHEIGHT, 0, 0)));
    }
  }
  return 0;
}

struct BoxSearch {
  std::string text;
  HWND box = nullptr;
  std::string title;
  int buttons = 0;
  bool icon = false;
};

BOOL CALLBACK childOfBox(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  char cls[64] = {};
  GetClassNameA(child, cls, sizeof cls);
  const std::string text = textOf(child);
  if (_stricmp(cls, "Button") == 0) ++search->buttons;
  // A message box without an icon may still hold an empty icon control: what counts is an icon in it.
  if (_stricmp(cls, "Static") == 0 && (GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
      IsWindowVisible(child) && SendMessageA(child, STM_GETICON, 0, 0) != 0) {
    search->icon = true;
  }
  if (text == search->text) search->box = GetParent(child);
  return TRUE;
}

BOOL CALLBACK topLevel(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  char cls[64] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  if (std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(hwnd)) return TRUE;
  BoxSearch inner;
  inner.text = search->text;
  EnumChildWindows(hwnd, &childOfBox, reinterpret_cast<LPARAM>(&inner));
  if (inner.box != hwnd) return TRUE;
  inner.title = textOf(hwnd);
  *search = inner;
  return FALSE;
}

std::string rectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + "," +
         std::to_string(r.bottom - r.top);
}

// A line break in a box's text is written "\n" on the command line.
std::string unescaped(const char* text) {
  std::string out;
  for (const char* c = text; *c != '\0'; ++c) {
    if (c[0] == '\\' && c[1] == 'n') {
      out += '\n';
      ++c;
    } else {
      out += *c;
    }
  }
  return out;
}

// The button a box is closed with, as the command line names it: OK, or a question's Yes or No.
int buttonNamed(const char* name) {
  if (std::strcmp(name, "yes") == 0) return IDYES;
  if (std::strcmp(name, "no") == 0) return IDNO;
  return IDOK;  // "dismiss"
}

// Waits for a message box with this text; prints what it saw and where it stands, beside the main
// window (shown or not) and the work area, and closes it with the button named, when one is.
int box(const char* text, int timeoutMs, const char* press) {
  BoxSearch search;
  search.text = unescaped(text);
  const DWORD start = GetTickCount();
  while (search.box == nullptr && static_cast<int>(GetTickCount() - start) < timeoutMs) {
    EnumWindows(&topLevel, reinterpret_cast<LPARAM>(&search));
    if (search.box == nullptr) Sleep(50);
  }
  if (search.box == nullptr) {
    std::printf("box=0\n");
    return 1;
  }
  HWND main = mainWindow();
  std::printf("box=1\ntitle=%s\nbuttons=%d\nicon=%d\nmain_exists=%d\nmain_visible=%d\n", search.title.c_str(),
              search.buttons, search.icon ? 1 : 0, main != nullptr ? 1 : 0,
              main != nullptr && IsWindowVisible(main) ? 1 : 0);
  std::printf("owner_is_main=%d\n", main != nullptr && GetWindow(search.box, GW_OWNER) == main ? 1 : 0);
  RECT boxRect{};
  RECT mainRect{};
  RECT work{};
  GetWindowRect(search.box, &boxRect);
  if (main != nullptr) GetWindowRect(main, &mainRect);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  std::printf("box.rect=%s\nmain.rect=%s\nwork.rect=%s\n", rectText(boxRect).c_str(), rectText(mainRect).c_str(),
              rectText(work).c_str());
  if (press != nullptr) {
    const int id = buttonNamed(press);
    PostMessageA(search.box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(search.box, id)));
    const DWORD closing = GetTickCount();
    while (IsWindow(search.box) && GetTickCount() - closing < 5000) Sleep(20);
    std::printf("dismissed=%d\n", IsWindow(search.box) ? 0 : 1);
  }
  return 0;
}

// The text of a box's message, with line breaks written "\n", so that it stays one line of the answer.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

BOOL CALLBACK messageOfBox(HWND child, LPARAM param) {
  char cls[64] = {};
  GetClassNameA(child, cls, sizeof cls);
  if (_stricmp(cls, "Static") == 0 && (GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
    const std::string text = textOf(child);
    if (!text.empty()) *reinterpret_cast<std::string*>(param) = text;
  }
  return TRUE;
}

BOOL CALLBACK anyBox(HWND hwnd, LPARAM param) {
  char cls[64] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  if (std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(param) = hwnd;
  return FALSE;
}

// Waits for any message box, whatever its text (a box of a program that has no window, such as its
// usage); prints its title, text, buttons, icon and owner, and closes it with OK when asked.
int anyBoxAtAll(int timeoutMs, bool dismiss) {
  HWND found = nullptr;
  const DWORD start = GetTickCount();
  while (found == nullptr && static_cast<int>(GetTickCount() - start) < timeoutMs) {
    EnumWindows(&anyBox, reinterpret_cast<LPARAM>(&found));
    if (found == nullptr) Sleep(50);
  }
  if (found == nullptr) {
    std::printf("box=0\n");
    return 1;
  }
  std::string message;
  EnumChildWindows(found, &messageOfBox, reinterpret_cast<LPARAM>(&message));
  BoxSearch search;
  search.text = message;
  EnumChildWindows(found, &childOfBox, reinterpret_cast<LPARAM>(&search));
  std::printf("box=1\ntitle=%s\ntext=%s\nbuttons=%d\nicon=%d\nowned=%d\nmain_exists=%d\n", textOf(found).c_str(),
              escaped(message).c_str(), search.buttons, search.icon ? 1 : 0,
              GetWindow(found, GW_OWNER) != nullptr ? 1 : 0, mainWindow() != nullptr ? 1 : 0);
  if (dismiss) {
    PostMessageA(found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(found, IDOK)));
    const DWORD closing = GetTickCount();
    while (IsWindow(found) && GetTickCount() - closing < 5000) Sleep(20);
    std::printf("dismissed=%d\n", IsWindow(found) ? 0 : 1);
  }
  return 0;
}

// Whether there is a main window, and each one took every message so far.
bool everyWindowTookAll(const tavilo::tools::HostLinkWin& link) {
  return !link.targets().empty() && link.reached() == static_cast<int>(link.targets().size());
}

// Sends the host message to the program's main windows, shown or not, as the host does, and reports
// whether each took it.
int send(long long function, long long stateValue) {
  tavilo::tools::HostLinkWin link = tavilo::tools::HostLinkWin::toProgram(std::nullopt, 3000);
  link.send(function, stateValue);
  const bool served = everyWindowTookAll(link);
  std::printf("served=%d\n", served ? 1 : 0);
  return served ? 0 : 1;
}

BOOL CALLBACK shownTip(HWND hwnd, LPARAM param) {
  char cls[64] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  if (_stricmp(cls, "tooltips_class32") != 0 || !IsWindowVisible(hwnd)) return TRUE;
  *reinterpret_cast<std::string*>(param) = textOf(hwnd);
  return FALSE;
}

// The text of the tooltip on screen, waiting for one to show.
int toolTip(int timeoutMs) {
  std::string text;
  const DWORD start = GetTickCount();
  bool shown = false;
  while (!shown && static_cast<int>(GetTickCount() - start) < timeoutMs) {
    shown = EnumWindows(&shownTip, reinterpret_cast<LPARAM>(&text)) == FALSE;
    if (!shown) Sleep(50);
  }
  std::printf("tooltip=%d\n", shown ? 1 : 0);
  // One line per printed value: a tip's line break is shown as "\n".
  std::string escaped;
  for (const char c : text) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
  std::printf("tooltip_text=%s\n", escaped.c_str());
  return shown ? 0 : 1;
}

// The host asking again and again: COUNT requests, INTERVAL_MS apart, each one waited for. A window
// that failed to answer once is sent no more, as the host link does for every host.
int sendEvery(long long function, long long stateValue, long count, int intervalMs) {
  tavilo::tools::HostLinkWin link = tavilo::tools::HostLinkWin::toProgram(std::nullopt, 3000);
  long served = 0;
  for (long i = 0; i < count && everyWindowTookAll(link); ++i) {
    if (i > 0) Sleep(static_cast<DWORD>(intervalMs));
    link.send(function, stateValue);
    if (everyWindowTookAll(link)) ++served;
  }
  std::printf("served=%ld\n", served);
  return served == count ? 0 : 1;
}

// The menus open on screen, the one on top first (a submenu before the menu it opens from). Wine
// reads no other process's menus (GetSystemMenu, MN_GETHMENU's handle): the tests read their items
// off the screen within these rectangles.
int openMenus(int timeoutMs) {
  std::vector<RECT> menus;
  const DWORD start = GetTickCount();
  do {
    menus.clear();
    for (HWND menu = FindWindowExA(nullptr, nullptr, "#32768", nullptr); menu != nullptr;
         menu = FindWindowExA(nullptr, menu, "#32768", nullptr)) {
      RECT r;
      if (IsWindowVisible(menu) && GetWindowRect(menu, &r)) menus.push_back(r);
    }
    if (menus.empty()) Sleep(50);
  } while (menus.empty() && static_cast<int>(GetTickCount() - start) < timeoutMs);
  std::printf("menus=%zu\n", menus.size());
  for (std::size_t i = 0; i < menus.size(); ++i) std::printf("menu%zu.rect=%s\n", i, rectText(menus[i]).c_str());
  return menus.empty() ? 1 : 0;
}

// Where a function of a DLL stands in another process: its offset in the DLL here, from wherever the
// DLL was loaded there. Null when the process has not loaded the DLL.
LPTHREAD_START_ROUTINE remoteFunction(DWORD pid, const char* dll, const char* function) {
  const HMODULE here = LoadLibraryA(dll);
  const FARPROC local = here == nullptr ? nullptr : GetProcAddress(here, function);
  if (local == nullptr) return nullptr;
  const HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
  if (modules == INVALID_HANDLE_VALUE) return nullptr;
  BYTE* there = nullptr;
  MODULEENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32First(modules, &entry); more && there == nullptr; more = Module32Next(modules, &entry)) {
    if (_stricmp(entry.szModule, dll) == 0) there = entry.modBaseAddr;
  }
  CloseHandle(modules);
  if (there == nullptr) return nullptr;
  const auto offset = reinterpret_cast<BYTE*>(local) - reinterpret_cast<BYTE*>(here);
  return reinterpret_cast<LPTHREAD_START_ROUTINE>(there + offset);
}

// A crash of the program, as its own bug would crash it: a thread started in its process, either at
// address 0 ("fault"), which faults at once and finds no handler but the process's unhandled-exception
// filter, or at the C runtime's abort() ("abort"), which ends the process as an uncaught C++ exception
// or a failed assertion does, without any exception. The program itself carries no way to be crashed
// on purpose.
int crash(const char* how) {
  HWND main = mainWindow();
  DWORD pid = 0;
  if (main == nullptr || GetWindowThreadProcessId(main, &pid) == 0) {
    std::printf("injected=0\n");
    return 1;
  }
  HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                   PROCESS_VM_WRITE | PROCESS_VM_READ,
                               FALSE, pid);
  const bool aborts = std::strcmp(how, "abort") == 0;
  const LPTHREAD_START_ROUTINE start = aborts ? remoteFunction(pid, "msvcrt.dll", "abort") : nullptr;
  HANDLE thread = process == nullptr || (aborts && start == nullptr)
                      ? nullptr
                      : CreateRemoteThread(process, nullptr, 0, start, nullptr, 0, nullptr);
  std::printf("injected=%d\n", thread != nullptr ? 1 : 0);
  if (thread != nullptr) CloseHandle(thread);
  if (process != nullptr) CloseHandle(process);
  return thread != nullptr ? 0 : 1;
}

// A backlog of host requests in the window's queue, and then at once the end of the session. Posted
// messages wait for the window's thread; the sent WM_ENDSESSION is handled before the posted ones
// still queued, as when Windows ends a session under a busy host.
int backlog(long long function, long long stateValue, long count, WPARAM endSession) {
  HWND main = mainWindow();
  if (main == nullptr) return 1;
  const UINT message = tavilo::tools::hostMessage();
  long posted = 0;
  while (posted < count &&
         PostMessageA(main, message, static_cast<WPARAM>(function), static_cast<LPARAM>(stateValue))) {
    ++posted;
  }
  DWORD_PTR answer = 0;
  const bool answered =
      SendMessageTimeoutA(main, WM_ENDSESSION, endSession, 0, SMTO_ABORTIFHUNG, 10000, &answer) != 0;
  std::printf("posted=%ld\nend_session_answered=%d\n", posted, answered ? 1 : 0);
  return posted == count && answered ? 0 : 1;
}

// Who holds the mouse capture in the program's thread, by the names the state uses.
const char* captureIn(HWND main) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info)) return "unknown";
  return nameOf(main, info.hwndCapture);
}

// Takes the mouse capture from the lamp's click target the way the system does when a window pops
// up in the middle of a press: WM_CANCELMODE, which DefWindowProc answers by releasing the capture.
// Waits for the press to have taken the capture first.
int cancelMode(int timeoutMs) {
  HWND main = mainWindow();
  HWND target = main == nullptr ? nullptr : FindWindowExA(main, nullptr, tavilo::win32::kClickTargetClass, nullptr);
  if (target == nullptr) {
    std::printf("target=0\n");
    return 1;
  }
  const DWORD start = GetTickCount();
  const char* before = captureIn(main);
  while (std::strcmp(before, nameOf(main, target)) != 0 && static_cast<int>(GetTickCount() - start) < timeoutMs) {
    Sleep(20);
    before = captureIn(main);
  }
  DWORD_PTR answer = 0;
  const bool answered = SendMessageTimeoutA(target, WM_CANCELMODE, 0, 0, SMTO_ABORTIFHUNG, 3000, &answer) != 0;
  std::printf("target=1\ncapture_before=%s\nanswered=%d\ncapture_after=%s\n", before, answered ? 1 : 0,
              captureIn(main));
  return answered ? 0 : 1;
}

BOOL CALLBACK closeMain(HWND hwnd, LPARAM closed) {
  char cls[64] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  if (std::strcmp(cls, kMainClass) == 0 && PostMessageA(hwnd, WM_CLOSE, 0, 0)) ++*reinterpret_cast<int*>(closed);
  return TRUE;
}

BOOL CALLBACK listMain(HWND hwnd, LPARAM list) {
  char cls[64] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  if (std::strcmp(cls, kMainClass) == 0) {
    auto& text = *reinterpret_cast<std::string*>(list);
    text += (text.empty() ? "" : ",") + std::to_string(reinterpret_cast<INT_PTR>(hwnd));
  }
  return TRUE;
}

int command(const char* what) {
  if (std::strcmp(what, "windows") == 0) {
    std::string list;
    EnumWindows(&listMain, reinterpret_cast<LPARAM>(&list));
    std::printf("windows=%s\n", list.c_str());
    return 0;
  }
  if (std::strcmp(what, "close-all") == 0) {
    int closed = 0;
    EnumWindows(&closeMain, reinterpret_cast<LPARAM>(&closed));
    std::printf("closed=%d\n", closed);
    return 0;
  }
  HWND main = mainWindow();
  if (main == nullptr) return 1;
  if (std::strcmp(what, "restore") == 0) return PostMessageA(main, WM_SYSCOMMAND, SC_RESTORE, 0) ? 0 : 1;
  if (std::strcmp(what, "close") == 0) return PostMessageA(main, WM_CLOSE, 0, 0) ? 0 : 1;
  if (std::strcmp(what, "activate") == 0) return SetForegroundWindow(main) ? 0 : 1;
  if (std::strcmp(what, "fault") == 0 || std::strcmp(what, "abort") == 0) return crash(what);
  return 2;
}

int resources(const char* path) {
  HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) {
    std::printf("loaded=0\n");
    return 1;
  }
  std::printf("loaded=1\n");
  if (HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
    const std::string text(data, SizeofResource(module, manifest));
    std::printf("manifest=1\ncommon_controls_6=%d\ndpi_aware=%d\n",
                text.find("Microsoft.Windows.Common-Controls") != std::string::npos &&
                        text.find("version=\"6.0.0.0\"") != std::string::npos
                    ? 1
                    : 0,
                text.find("<dpiAware") != std::string::npos ? 1 : 0);
  } else {
    std::printf("manifest=0\n");
  }
  if (HRSRC group = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14))) {
    // GRPICONDIR: reserved, type, count, then 14-byte entries starting with width and height.
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    const int count = data[4] | (data[5] << 8);
    std::string sizes;
    for (int i = 0; i < count; ++i) {
      const int width = data[6 + 14 * i] == 0 ? 256 : data[6 + 14 * i];
      const int height = data[7 + 14 * i] == 0 ? 256 : data[7 + 14 * i];
      sizes += (i ? "," : "") + std::to_string(width) + "x" + std::to_string(height);
    }
    std::printf("icon_images=%s\n", sizes.c_str());
  } else {
    std::printf("icon_images=\n");
  }
  FreeLibrary(module);

  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  std::vector<char> info(size);
  if (size != 0 && GetFileVersionInfoA(path, 0, size, info.data())) {
    for (const char* field : {"ProductName", "ProductVersion", "FileDescription", "FileVersion", "OriginalFilename",
                              "CompanyName", "LegalCopyright"}) {
      char query[96];
      std::snprintf(query, sizeof query, "\\StringFileInfo\\040904B0\\%s", field);
      char* value = nullptr;
      UINT length = 0;
      if (VerQueryValueA(info.data(), query, reinterpret_cast<void**>(&value), &length) && value != nullptr) {
        std::printf("version.%s=%s\n", field, value);
      }
    }
  }
  return 0;
}

// The registry beyond what "wine reg" does: a key's access list, and values longer than a command line.
std::string velmKey(const char* section) { return std::string("Software\\VELM\\") + section; }

int registry(int argc, char** argv) {
  const std::string what = argv[1];
  if (what == "reg-acl" && argc == 4) {
    // The key is created if need be, then gets the access list of the SDDL string.
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, velmKey(argv[2]).c_str(), 0, nullptr, 0, WRITE_DAC, nullptr,
                                     &key, nullptr);
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (status == ERROR_SUCCESS) {
      status = ConvertStringSecurityDescriptorToSecurityDescriptorA(argv[3], SDDL_REVISION_1, &sd, nullptr)
                   ? RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd)
                   : static_cast<LSTATUS>(GetLastError());
      LocalFree(sd);
      RegCloseKey(key);
    }
    std::printf("status=%ld\n", static_cast<long>(status));
    return status == ERROR_SUCCESS ? 0 : 1;
  }
  if (what == "reg-set" && argc == 7) {
    // SECTION KEY PREFIX CHAR COUNT: the value PREFIX followed by COUNT times CHAR, as REG_SZ.
    const std::string value = argv[4] + std::string(std::strtoul(argv[6], nullptr, 10), argv[5][0]);
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, velmKey(argv[2]).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                     nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
      status = RegSetValueExA(key, argv[3], 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>(value.size() + 1));
      RegCloseKey(key);
    }
    std::printf("status=%ld\n", static_cast<long>(status));
    return status == ERROR_SUCCESS ? 0 : 1;
  }
  if (what == "reg-get" && argc == 4) {
    // SECTION KEY: the value's type, length, and its two ends.
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExA(HKEY_CURRENT_USER, velmKey(argv[2]).c_str(), 0, KEY_QUERY_VALUE, &key);
    DWORD type = 0;
    DWORD size = 0;
    std::string data;
    if (status == ERROR_SUCCESS) {
      status = RegQueryValueExA(key, argv[3], nullptr, &type, nullptr, &size);
      if (status == ERROR_SUCCESS) {
        data.assign(size, '\0');
        status = RegQueryValueExA(key, argv[3], nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
      }
      RegCloseKey(key);
    }
    std::printf("status=%ld\n", static_cast<long>(status));
    if (status != ERROR_SUCCESS) return 1;
    if (type == REG_SZ && !data.empty() && data.back() == '\0') data.pop_back();
    std::printf("type=%lu\nlength=%zu\nhead=%s\ntail=%s\n", static_cast<unsigned long>(type), data.size(),
                data.substr(0, 16).c_str(), data.substr(data.size() < 4 ? 0 : data.size() - 4).c_str());
    return 0;
  }
  return 2;
}

// The part of the screen that windows may take, which the system keeps a message box within.
int workArea() {
  RECT work{};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) return 1;
  std::printf("work.rect=%s\n", rectText(work).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Real pixels, as the program (DPI aware by its manifest) sees them, not scaled ones.
  SetProcessDPIAware();
  if (argc >= 2 && std::strcmp(argv[1], "state") == 0) return state();
  if (argc >= 4 && std::strcmp(argv[1], "box") == 0) return box(argv[2], std::atoi(argv[3]), argc >= 5 ? argv[4] : nullptr);
  if (argc >= 3 && std::strcmp(argv[1], "any-box") == 0) return anyBoxAtAll(std::atoi(argv[2]), argc >= 4);
  if (argc >= 4 && std::strcmp(argv[1], "send") == 0) return send(std::strtoll(argv[2], nullptr, 0), std::strtoll(argv[3], nullptr, 0));
  if (argc >= 3 && std::strcmp(argv[1], "resources") == 0) return resources(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "tooltip") == 0) return toolTip(std::atoi(argv[2]));
  if (argc >= 6 && std::strcmp(argv[1], "backlog") == 0) {
    return backlog(std::strtoll(argv[2], nullptr, 0), std::strtoll(argv[3], nullptr, 0), std::strtol(argv[4], nullptr, 10),
                   static_cast<WPARAM>(std::strtoul(argv[5], nullptr, 10)));
  }
  if (argc >= 6 && std::strcmp(argv[1], "send-every") == 0) {
    return sendEvery(std::strtoll(argv[2], nullptr, 0), std::strtoll(argv[3], nullptr, 0),
                     std::strtol(argv[4], nullptr, 10), std::atoi(argv[5]));
  }
  if (argc >= 3 && std::strcmp(argv[1], "menus") == 0) return openMenus(std::atoi(argv[2]));
  if (argc >= 3 && std::strcmp(argv[1], "cancel-mode") == 0) return cancelMode(std::atoi(argv[2]));
  if (argc >= 4 && std::strncmp(argv[1], "reg-", 4) == 0) return registry(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "work-area") == 0) return workArea();
  if (argc >= 2) return command(argv[1]);
  std::fprintf(stderr, "usage: probe state | box TEXT TIMEOUT_MS [dismiss | yes | no] | any-box TIMEOUT_MS [dismiss]\n"
               "       probe send F S | resources EXE | tooltip TIMEOUT_MS | restore | close | close-all | activate |"
               " fault | abort | windows | work-area\n"
               "       probe backlog F S COUNT END_SESSION_WPARAM | send-every F S COUNT INTERVAL_MS |"
               " cancel-mode TIMEOUT_MS\n"
               "       probe menus TIMEOUT_MS\n"
               "       probe reg-acl SECTION SDDL | reg-set SECTION KEY PREFIX CHAR COUNT | reg-get SECTION KEY\n");
  return 2;
}
