// The options panel, "always on top" and "run minimized".
#include <string>

#include "mainwindow/form.h"
#include "settings/keys.h"

namespace tavilo {
namespace {

constexpr ControlId kOptionControls[] = {ControlId::Combo1, ControlId::Text1, ControlId::Check1, ControlId::Check2};

}  // namespace

Twips Form::compactWidth() const {
  const Box& button = control(ControlId::Command1).box;
  return static_cast<Twips>(2 * button.left + button.width) + frameWidth_;
}

Twips Form::expandedWidth() const {
  const Box& field = control(ControlId::Text1).box;
  return static_cast<Twips>(field.left + field.width) + 2 * frameWidth_;
}

void Form::panelButtonClicked() {
  if (!settleFocus()) return;
  // The button's text is the panel's only state.
  const bool opening = control(ControlId::Command1).text == kMoreText;
  const std::string_view text = opening ? kLessText : kMoreText;
  state(ControlId::Command1).text = text;
  window_.setText(ControlId::Command1, text);
  for (ControlId id : kOptionControls) setEnabled(id, opening);
  // A width the window refuses leaves it as it was; there is nothing more to do about it.
  (void)window_.setOuterWidth(opening ? expandedWidth() : compactWidth());
}

void Form::runMinimizedChanged() {
  (void)saveSetting(kMinKey, std::to_string(control(ControlId::Check1).value));
}

void Form::alwaysOnTopChanged() {
  (void)saveSetting(kTopKey, std::to_string(control(ControlId::Check2).value));
  (void)applyTopmost();
}

bool Form::applyTopmost() {
  // Only 1 puts the window on top; 2, which only the store can bring in, does not.
  return window_.setTopmost(control(ControlId::Check2).value == 1);
}

}  // namespace tavilo
