// Drawing the lamp and turning raw mouse and focus events into the gestures the core knows.
#include "linux/controls.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <limits>
#include <utility>

#include "mainwindow/layout.h"

namespace tavilo {

LampShape::LampShape(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void LampShape::setColour(Colour colour) {
  // 0x00BBGGRR
  fill_ = QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                 static_cast<int>((colour >> 16) & 0xFF));
  update();
}

void LampShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const Box square = circleIn({0, 0, width(), height()});
  // Through the middle of the pixels at its edge: a 1-pixel outline drawn sharp.
  const QRectF circle(square.left + 0.5, square.top + 0.5, square.width - 1.0, square.height - 1.0);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(fill_);
  painter.drawEllipse(circle);
}

ClickTarget::ClickTarget(QWidget* parent, std::function<void()> clicked)
    : QWidget(parent), clicked_(std::move(clicked)) {
  setFocusPolicy(Qt::NoFocus);
}

void ClickTarget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void ClickTarget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (rect().contains(event->position().toPoint())) clicked_();
}

void ClickTarget::mouseDoubleClickEvent(QMouseEvent*) {
  // Qt turns the second press of a double-click into this event; it starts no click of its own.
  pressed_ = false;
}

void CoreCheckBox::setValue(std::int16_t value) {
  const QSignalBlocker quiet(this);
  setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

SettingsField::SettingsField(QWidget* parent, std::function<void()> left) : QLineEdit(parent), left_(std::move(left)) {
  // QLineEdit cuts its text at 32767 characters by default, also text set by the program: a longer
  // stored string would show cut, and the first key typed would store the cut text.
  setMaxLength(std::numeric_limits<int>::max());
}

void SettingsField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Another window taking the focus (a message box, another program) is not leaving the field.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) left_();
}

}  // namespace tavilo
