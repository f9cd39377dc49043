// The main window on Linux: Qt widgets built from the layout table, drawing what the core sets and
// forwarding the user's gestures to it.
#pragma once

#include <QIcon>
#include <QWidget>
#include <array>

#include "mainwindow/window.h"
#include "mainwindow/window_events.h"

class QComboBox;
class QTimer;
class QLabel;
class QPushButton;

namespace tavilo {

class CoreCheckBox;
class LampShape;
class SettingsField;

class WindowQt final : public QWidget, public Window {
 public:
  WindowQt();
  // The core that the gestures go to; before this, gestures are dropped.
  void attach(WindowEvents& events) { events_ = &events; }

  void setText(ControlId id, std::string_view text) override;
  void setEnabled(ControlId id, bool enabled) override;
  void setCheckValue(ControlId id, std::int16_t value) override;
  void setListIndex(ControlId id, int index) override;
  void setLampColour(Colour colour) override;
  // Hides QWidget's own setWindowIcon(QIcon) here; the window calls that one as QWidget::setWindowIcon.
  void setWindowIcon(WindowIcon icon) override;
  void setControlBox(ControlId id, const Box& box) override;
  void setToolTip(ControlId id, std::string_view text) override;
  std::optional<Twips> outerWidth() const override;
  std::optional<Twips> clientWidth() const override;
  bool setOuterWidth(Twips width) override;
  bool setTopmost(bool topmost) override;
  void messageBox(std::string_view text) override;
  bool askYesNo(std::string_view question) override;
  void setMenuChecked(MenuItem item, bool checked) override;
  void startTimer(TimerId id, std::chrono::milliseconds delay) override;
  void cancelTimer(TimerId id) override;
  // QSerialPort's readyRead announces every byte: nothing to do.
  void awaitRadio(bool) override {}
  std::string timeOfDay() const override;
  void reportProblem(std::string_view line) override;
  void setVisible(bool visible) override;

  // The X display went away: from now on the core's requests draw nothing and ask the window system
  // nothing (Qt would use the broken connection), so that the end can still release the radio.
  void leaveDisplay() { displayGone_ = true; }

  QWidget* control(ControlId id) const { return widgets_[static_cast<std::size_t>(id)]; }
  // Twips to this screen's pixels and back, with its logical DPI.
  int pixels(Twips twips) const;
  Twips twips(int pixels) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createControl(const ControlLayout& layout);
  void addLabelAccessKey(ControlId label, std::string_view text);
  void settingsFieldLeft();
  void completeFocusChangeSoon();
  int frameWidthPixels() const;

  WindowEvents* events_ = nullptr;
  bool displayGone_ = false;
  bool waitingForRelease_ = false;  // a press moved the focus out of the settings field
  std::array<bool, kMenuItemCount> menuChecks_{};
  std::array<QTimer*, kTimerCount> timers_{};
  std::array<QIcon, kWindowIconCount> icons_;  // by WindowIcon
  // The frame as first learnt; every width afterwards is converted with it (see frameWidthPixels).
  mutable std::optional<int> frame_;
  std::array<QWidget*, kControlCount> widgets_{};
  CoreCheckBox* check1_ = nullptr;
  CoreCheckBox* check2_ = nullptr;
  QPushButton* command1_ = nullptr;
  SettingsField* text1_ = nullptr;
  QComboBox* combo1_ = nullptr;
  LampShape* shape1_ = nullptr;
};

}  // namespace tavilo
