// The controls of the layout table as Win32 windows: the font, creation in tab order, tooltips.
#include "windows/window.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace tavilo {

void WindowWin::createControls(HINSTANCE instance) {
  font_ = chooseFont();

  // The tooltip window has no owner: under Wine, a window that owns a topmost popup does not become
  // topmost itself through SetWindowPos(HWND_TOPMOST), and "&Top" would do nothing there.
  toolTip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                             nullptr);
  // Lets a tooltip break lines, as the lamp's does after a failed write.
  if (toolTip_ != nullptr) SendMessageA(toolTip_, TTM_SETMAXTIPWIDTH, 0, MulDiv(320, dpi_, 96));

  // The dialog manager walks the children in creation order, so they are created in tab order.
  for (const ControlId id : kTabOrder) {
    const ControlLayout& layout = controlLayout(id);
    const std::string text(layout.text);
    DWORD style = WS_CHILD | WS_VISIBLE | (layout.enabledAtCreation ? 0 : WS_DISABLED);
    DWORD exStyle = 0;
    const char* cls = "STATIC";
    const int height = heightOf(id, layout.box);
    switch (layout.kind) {
      case ControlKind::checkBox: cls = "BUTTON"; style |= WS_TABSTOP | BS_3STATE; break;
      case ControlKind::pushButton: cls = "BUTTON"; style |= WS_TABSTOP | BS_PUSHBUTTON; break;
      case ControlKind::textField:
        cls = "EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::dropDownList:
        cls = "COMBOBOX";
        style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
        break;
      case ControlKind::clickTarget: cls = win32::kClickTargetClass; exStyle = WS_EX_TRANSPARENT; break;
      case ControlKind::label: style |= SS_LEFT; break;
      case ControlKind::lampShape: continue;  // painted by the window itself
    }
    HWND child = CreateWindowExA(exStyle, cls, layout.kind == ControlKind::dropDownList ? nullptr : text.c_str(), style,
                                 pixels(layout.box.left), pixels(layout.box.top), pixels(layout.box.width), height, hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(win32::controlId(id))), instance, nullptr);
    controls_[static_cast<std::size_t>(id)] = child;
    if (child == nullptr) continue;
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // The store can bring in a text beyond the edit control's default limit of 30,000 characters,
    // where a key typed would be refused; 0 lifts the limit to what the control can hold.
    if (layout.kind == ControlKind::textField) SendMessageA(child, EM_SETLIMITTEXT, 0, 0);
    if (layout.kind == ControlKind::dropDownList) {
      for (const std::string_view port : kPortNames) {
        const std::string item(port);
        SendMessageA(child, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
      }
    }
    if (layout.kind == ControlKind::label) {
      // A label is sized to its text in this font, from its top-left corner.
      if (HDC dc = GetDC(child)) {
        HGDIOBJ old = SelectObject(dc, font_);
        RECT r{0, 0, 0, 0};
        DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(dc, old);
        ReleaseDC(child, dc);
        SetWindowPos(child, nullptr, 0, 0, r.right, std::max(static_cast<int>(r.bottom), height),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
    if (!layout.toolTip.empty()) addToolTip(id, layout.toolTip);
  }
}

int WindowWin::heightOf(ControlId id, const Box& box) const {
  const int height = pixels(box.height);
  if (controlLayout(id).kind != ControlKind::dropDownList) return height;
  // The closed list, then a row for each port and one more.
  return height + (win32::kListRows + 1) * height;
}

HFONT WindowWin::chooseFont() const {
  // The dialog font at 8 points, or smaller where a check box's text would not fit its box in it:
  // the boxes are fixed in twips, the fonts' widths differ between systems.
  LOGFONTA lf{};
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, "MS Shell Dlg 2", LF_FACESIZE);
  const int largest = MulDiv(8, dpi_, 72);
  const int smallest = MulDiv(6, dpi_, 72);
  const int glyph = GetSystemMetrics(SM_CXMENUCHECK) + MulDiv(4, dpi_, 96);
  HDC dc = GetDC(nullptr);
  HFONT font = nullptr;
  for (int height = largest; height >= smallest; --height) {
    if (font != nullptr) DeleteObject(font);
    lf.lfHeight = -height;
    font = CreateFontIndirectA(&lf);
    if (dc == nullptr || font == nullptr) break;
    HGDIOBJ old = SelectObject(dc, font);
    bool fits = true;
    for (const ControlLayout& layout : kControls) {
      if (layout.kind != ControlKind::checkBox) continue;
      const std::string text(layout.text);
      RECT r{0, 0, 0, 0};
      DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
      if (r.right + glyph > pixels(layout.box.width)) fits = false;
    }
    SelectObject(dc, old);
    if (fits) break;
  }
  if (dc != nullptr) ReleaseDC(nullptr, dc);
  return font;
}

void WindowWin::addToolTip(ControlId id, std::string_view text) {
  if (toolTip_ == nullptr || control(id) == nullptr) return;
  std::string terminated(text);
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = hwnd_;
  info.uId = reinterpret_cast<UINT_PTR>(control(id));
  info.lpszText = terminated.data();
  SendMessageA(toolTip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void WindowWin::setToolTip(ControlId id, std::string_view text) {
  if (toolTip_ == nullptr || control(id) == nullptr) return;
  std::string terminated(text);
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = hwnd_;
  info.uId = reinterpret_cast<UINT_PTR>(control(id));
  if (!SendMessageA(toolTip_, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info))) {
    addToolTip(id, text);
    return;
  }
  info.lpszText = terminated.data();
  SendMessageA(toolTip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace tavilo
