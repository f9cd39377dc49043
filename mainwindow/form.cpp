// The window's controls as the core keeps them, and the event cascade: a value the core sets (start-up,
// a procedure) runs the control's change handler exactly when the value really changes, as the user's
// change does.
#include "mainwindow/form.h"

#include <array>
#include <utility>

#include "ptt/host_message.h"
#include "ptt/lamp.h"
#include "ptt/radio_commands.h"

namespace tavilo {
namespace {

constexpr int kLastListIndex = static_cast<int>(kPortNames.size()) - 1;

}  // namespace

Form::Form(Comport& comport, SettingsStore& store, Window& window, MessageHook& hook,
           std::chrono::milliseconds minute)
    : comport_(comport), store_(store), window_(window), hook_(hook), lamp_(kLampGreen), timeout_(window, minute),
      questionClock_(window), questions_(comport, questionClock_, [this] { keepReleaseReady(); }),
      probe_(comport, questions_) {
  for (const ControlLayout& layout : kControls) {
    ControlState& c = state(layout.id);
    c.text = layout.text;
    c.enabled = layout.enabledAtCreation;
    c.box = layout.box;
  }
}

bool Form::windowMessage(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
  const auto request = hostRequest(msgId_, message, wParam, lParam);
  if (!request) return false;
  ptt(request->function, request->state);
  return true;
}

bool Form::settleFocus() {
  if (ended_) return false;
  if (fieldLeftPending_) {
    fieldLeftPending_ = false;
    settingsFieldLeft();
  }
  // The box of leaving the field may have been open while the program was told to end.
  return !ended_;
}

bool Form::setText1(std::string_view text) {
  ControlState& field = state(ControlId::Text1);
  if (field.text == text) return true;
  field.text = text;
  window_.setText(ControlId::Text1, text);
  settingsTextChanged();
  return true;
}

void Form::settingsTyped(std::string_view text) {
  if (!settleFocus()) return;
  // The field already shows what the user typed; writing it back would move the cursor.
  ControlState& field = state(ControlId::Text1);
  if (field.text == text) return;
  field.text = text;
  settingsTextChanged();
}

void Form::textFocusLost() {
  if (!ended_) fieldLeftPending_ = true;
}

void Form::focusChangeComplete() { (void)settleFocus(); }

bool Form::setListIndex(int listIndex) {
  if (listIndex < -1 || listIndex > kLastListIndex) return false;
  ControlState& list = state(ControlId::Combo1);
  if (list.listIndex == listIndex) return true;
  list.listIndex = listIndex;
  window_.setListIndex(ControlId::Combo1, listIndex);
  portSelectionChanged();
  return true;
}

void Form::portChosen(int listIndex) {
  if (!settleFocus()) return;
  // The user can only pick an entry, never clear the selection.
  if (listIndex < 0) return;
  (void)setListIndex(listIndex);
}

bool Form::setCheckValue(ControlId id, int value) {
  // A check box takes 0 (unchecked), 1 (checked) and 2 (greyed).
  if (value < 0 || value > 2) return false;
  ControlState& box = state(id);
  if (box.value == value) return true;
  box.value = static_cast<std::int16_t>(value);
  window_.setCheckValue(id, box.value);
  if (id == ControlId::Check1) runMinimizedChanged();
  if (id == ControlId::Check2) alwaysOnTopChanged();
  return true;
}

void Form::checkBoxClicked(ControlId id) {
  if (!settleFocus()) return;
  if (id != ControlId::Check1 && id != ControlId::Check2) return;
  // A click checks an unchecked or greyed box and clears a checked one.
  (void)setCheckValue(id, control(id).value == 1 ? 0 : 1);
}

void Form::setEnabled(ControlId id, bool enabled) {
  state(id).enabled = enabled;
  window_.setEnabled(id, enabled);
}

bool Form::setLamp(Colour colour) {
  if (lamp_ == colour) return false;
  lamp_ = colour;
  if (colour != kLampRed) keyer_.reset();
  // A keyed radio is released by its receive command, should the program die before it can send it.
  keepReleaseReady();
  // Whatever turned the lamp red (a request, a click, a cut command, a start-up box's request), the
  // time-out counts from here; green stops it.
  timeout_.lampTurned(colour == kLampRed);
  window_.setLampColour(colour);
  showWindowIcon();
  return true;
}

void Form::showWindowIcon() {
  // A port whose state cannot be read counts as closed: nothing is known to reach the radio.
  const WindowIcon icon = windowIconFor(lamp_ == kLampRed, !confirmNote_.empty(), comport_.portOpen() == true);
  if (icon_ == icon) return;
  icon_ = icon;
  if (iconTimerRunning_) return;
  iconTimerRunning_ = true;
  window_.startTimer(TimerId::windowIcon, kIconFollowsLampEvery);
}

void Form::followIcon() {
  iconTimerRunning_ = false;
  // Many changes within one period show as the last; one undone within it shows as nothing.
  if (!icon_ || shownIcon_ == icon_) return;
  shownIcon_ = icon_;
  window_.setWindowIcon(*icon_);
}

void Form::keepReleaseReady() {
  std::array<char, EmergencyRelease::kLongest> bytes{};
  std::size_t size = 0;
  if (lamp_ == kLampRed || radioStillTransmits_) {
    for (const std::string_view part : {comport_.closingBytes(), kReceiveCommand}) {
      for (const char c : part) {
        if (size < bytes.size()) bytes[size++] = c;
      }
    }
  }
  const std::string_view release(bytes.data(), size);
  if (emergencyRelease_.bytes() != release) emergencyRelease_.set(release);
}

std::optional<ControlId> Form::focusTargetOfLabel(ControlId label) const {
  std::size_t at = 0;
  while (at < kTabOrder.size() && kTabOrder[at] != label) ++at;
  if (at == kTabOrder.size()) return std::nullopt;
  for (std::size_t step = 1; step < kTabOrder.size(); ++step) {
    const ControlId next = kTabOrder[(at + step) % kTabOrder.size()];
    if (takesFocus(controlLayout(next).kind) && control(next).enabled) return next;
  }
  return std::nullopt;
}

void Form::radioBytesArrived() {
  // Read also when nothing is asked: what the radio sends unasked (auto-information, noise) is dropped.
  if (!ended_) questions_.bytesArrived();
}

void Form::timerElapsed(TimerId id) {
  // The icon catches up also after the end, as the lamp is still drawn then.
  if (id == TimerId::windowIcon) {
    followIcon();
    return;
  }
  if (ended_) return;
  switch (id) {
    case TimerId::transmitTimeout:
      transmitTimeoutElapsed();
      break;
    case TimerId::radioAnswer:
      questions_.answerTimeUp();
      break;
    case TimerId::radioTestReport:
      showRadioTestReport();
      break;
    case TimerId::shareClients:
      if (share_) share_->clientTimerElapsed();
      break;
    case TimerId::windowIcon:
      break;  // above
  }
}

bool Form::takeStartMinimized() { return std::exchange(startMinimized_, false); }

void Form::closing() {
  // The program ends once, however many ways its end is announced (a close, the session ending,
  // the display going away); a line that failed the first time is not waited on again.
  if (ended_) return;
  ended_ = true;
  fieldLeftPending_ = false;
  stopRadioTest("the program ended");
  // A transmitter left keyed has nothing left to release it once the program ends.
  releaseTransmitter();
  // No client is served after the end, and none keys the radio again.
  if (share_) share_->stop();
  timeout_.stop();
  questions_.withdrawAll();
}

}  // namespace tavilo
