// Look-ups in the layout table.
#include "mainwindow/layout.h"

#include <cmath>

namespace tavilo {
namespace {

constexpr bool tableFollowsIds() {
  for (std::size_t i = 0; i < kControls.size(); ++i)
    if (static_cast<std::size_t>(kControls[i].id) != i) return false;
  return true;
}
static_assert(tableFollowsIds(), "kControls must list the controls in the order of ControlId");

}  // namespace

int pixelsFromTwips(double twips, int dpi) {
  return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

Twips twipsFromPixels(int pixels, int dpi) {
  return static_cast<Twips>(static_cast<double>(pixels) * kTwipsPerInch / dpi);
}

const ControlLayout& controlLayout(ControlId id) { return kControls[static_cast<std::size_t>(id)]; }

bool takesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::checkBox:
    case ControlKind::pushButton:
    case ControlKind::textField:
    case ControlKind::dropDownList:
      return true;
    case ControlKind::clickTarget:
    case ControlKind::lampShape:
    case ControlKind::label:
      return false;
  }
  return false;
}

std::optional<char> accessKey(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    const char c = text[i + 1];
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return std::nullopt;
}

}  // namespace tavilo
