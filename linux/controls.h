// The few widgets whose behaviour Qt's stock ones do not have: the lamp, its click target, a check box
// whose value only the core changes, and a text field that reports losing the focus.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>
#include <functional>

#include "common/colour.h"

namespace tavilo {

// Shape1: the largest circle that fits the box, centred (circleIn), outlined, filled with the lamp colour.
class LampShape final : public QWidget {
 public:
  explicit LampShape(QWidget* parent);
  void setColour(Colour colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
};

// Label3: draws nothing and takes the clicks over its whole box. A double-click is one click.
class ClickTarget final : public QWidget {
 public:
  ClickTarget(QWidget* parent, std::function<void()> clicked);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::function<void()> clicked_;
  bool pressed_ = false;
};

// A click asks the core, which sets the value it decides; the box never toggles itself.
class CoreCheckBox final : public QCheckBox {
 public:
  CoreCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}
  void setValue(std::int16_t value);

 protected:
  void nextCheckState() override {}
};

// Text1: reports when the focus moves to another control, not when the whole window loses it.
class SettingsField final : public QLineEdit {
 public:
  SettingsField(QWidget* parent, std::function<void()> left);

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::function<void()> left_;
};

}  // namespace tavilo
