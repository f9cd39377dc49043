// The main window as it is created: frame, controls, texts, tooltips and tab order, all in twips.
// Both front ends build their window from this one table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavilo {

// 1/1440 inch; 15 twips are one pixel at 96 dots per inch.
using Twips = float;
inline constexpr int kTwipsPerInch = 1440;

// Twips to the nearest pixel of a screen with `dpi` dots per inch, and pixels back to twips.
int pixelsFromTwips(double twips, int dpi);
Twips twipsFromPixels(int pixels, int dpi);

enum class ControlId : std::uint8_t { Check2, Command1, Check1, Text1, Combo1, Label3, Shape1, Label2, Label1 };
inline constexpr std::size_t kControlCount = 9;

enum class ControlKind : std::uint8_t { checkBox, pushButton, textField, dropDownList, clickTarget, lampShape, label };

struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

struct ControlLayout {
  ControlId id;
  std::string_view name;
  ControlKind kind;
  std::string_view text;  // '&' marks the access key and is not shown
  Box box;
  bool enabledAtCreation;
  std::string_view toolTip;  // empty: none
};

inline constexpr std::string_view kCaption = "TAVILO Kenwood PTT";
// The title of the program's message boxes: the window's caption, so that a box says whose it is.
inline constexpr std::string_view kMessageBoxTitle = kCaption;
inline constexpr int kClientWidthAtCreation = 4005;
inline constexpr int kClientHeight = 1605;
inline constexpr std::array<std::string_view, 4> kPortNames = {"COM1", "COM2", "COM3", "COM4"};

inline constexpr std::string_view kMoreText = "&More>>";
inline constexpr std::string_view kLessText = "&Less<<";
inline constexpr std::string_view kText1AtCreation = "Text1";
inline constexpr std::string_view kLampToolTip = "Turns red on TX; Click to toggle TX state";

// In the order in which the window holds them (also the drawing order: later ones lie below).
inline constexpr std::array<ControlLayout, kControlCount> kControls = {{
    {ControlId::Check2, "Check2", ControlKind::checkBox, "&Top", {3120, 1200, 615, 255}, true,
     "Always on top of other windows"},
    {ControlId::Command1, "Command1", ControlKind::pushButton, kMoreText, {105, 1080, 975, 375}, true,
     "Click to set options"},
    {ControlId::Check1, "Check1", ControlKind::checkBox, "Run Mi&nimized", {1560, 1200, 1335, 255}, false,
     "Always run minimized"},
    {ControlId::Text1, "Text1", ControlKind::textField, kText1AtCreation, {1560, 840, 2295, 285}, false,
     "Enter baud rate, parity, bits, stop bits"},
    {ControlId::Combo1, "Combo1", ControlKind::dropDownList, "", {1560, 240, 1215, 315}, false,
     "Set COM port for radio"},
    {ControlId::Label3, "Label3", ControlKind::clickTarget, "", {120, 360, 855, 495}, true, kLampToolTip},
    {ControlId::Shape1, "Shape1", ControlKind::lampShape, "", {285, 240, 615, 495}, true, ""},
    {ControlId::Label2, "Label2", ControlKind::label, "&Settings: (9600,n,8,1)", {1560, 600, 1515, 195}, true, ""},
    {ControlId::Label1, "Label1", ControlKind::label, "Com &Port:", {1560, 0, 690, 195}, true, ""},
}};

// Tab order, labels included.
inline constexpr std::array<ControlId, 8> kTabOrder = {ControlId::Combo1, ControlId::Text1,   ControlId::Label1,
                                                       ControlId::Label2, ControlId::Check1,  ControlId::Command1,
                                                       ControlId::Check2, ControlId::Label3};

// The lamp as Shape1 shows it: the largest circle that fits the box, centred in it. Its bounding square,
// in the box's own unit (twips, or the pixels of a screen).
constexpr Box circleIn(const Box& box) {
  const int diameter = box.width < box.height ? box.width : box.height;
  return {box.left + (box.width - diameter) / 2, box.top + (box.height - diameter) / 2, diameter, diameter};
}

const ControlLayout& controlLayout(ControlId id);
// Whether a control of this kind takes the keyboard focus when it is enabled.
bool takesFocus(ControlKind kind);
// The access key of a text ("Com &Port:" -> 'p', lower case), or empty when it has none; "&&" is a plain '&'.
std::optional<char> accessKey(std::string_view text);

}  // namespace tavilo
