// Builds the main window from the layout table and carries out the core's window requests on Qt and X11.
#include "linux/window.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTime>
#include <QTimer>
#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <climits>
#include <utility>

#include "linux/controls.h"
#include "linux/message_box.h"
#include "linux/text.h"
#include "linux/x11.h"
#include "linux/x11_window.h"
#include "ptt/lamp.h"

namespace tavilo {
namespace {

QIcon lampIcon(const char* name) {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(QLatin1String(name)).arg(size));
  return icon;
}

// A QLabel without a buddy shows '&' as it is, so the access key is underlined by hand.
QString labelMarkup(std::string_view text) {
  QString out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      const QString c = qs(text.substr(i, 1)).toHtmlEscaped();
      out += text[i] == '&' ? c : QStringLiteral("<u>") + c + QStringLiteral("</u>");
    } else {
      out += qs(text.substr(i, 1)).toHtmlEscaped();
    }
  }
  return out;
}

}  // namespace

WindowQt::WindowQt() : QWidget(nullptr) {
  // A fixed dialog frame that can be minimized but not maximized, with a taskbar entry.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(qs(kCaption));
  // The layout's boxes were drawn for an 8-point font of Arial's widths; DejaVu Sans is wider and would clip.
  QFont font = this->font();
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
                    QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"), font.family()});
  font.setPointSize(8);
  setFont(font);
  // The boxes leave a check box's text the room of a 13-pixel indicator and a small gap.
  setStyleSheet(QStringLiteral("QCheckBox { spacing: 3px; }"));
  setFixedSize(pixels(kClientWidthAtCreation), pixels(kClientHeight));
  // The window's icon, as the core chooses it: the taskbar and a minimized window show transmit too.
  for (const auto& [icon, name] : {std::pair{WindowIcon::receive, "tavilo-ptt"},
                                   std::pair{WindowIcon::transmit, "tavilo-ptt-transmit"},
                                   std::pair{WindowIcon::receiveUnconfirmed, "tavilo-ptt-unconfirmed"},
                                   std::pair{WindowIcon::transmitUnconfirmed, "tavilo-ptt-transmit-unconfirmed"},
                                   std::pair{WindowIcon::noPort, "tavilo-ptt-noport"}}) {
    icons_[static_cast<std::size_t>(icon)] = lampIcon(name);
  }
  QWidget::setWindowIcon(icons_[static_cast<std::size_t>(WindowIcon::receive)]);
  for (std::size_t i = 0; i < kTimerCount; ++i) {
    timers_[i] = new QTimer(this);
    timers_[i]->setSingleShot(true);
    // The icon's period is short enough that a coarse timer's leeway (5%) would shift it noticeably.
    if (static_cast<TimerId>(i) == TimerId::windowIcon) timers_[i]->setTimerType(Qt::PreciseTimer);
    connect(timers_[i], &QTimer::timeout, this, [this, i] {
      if (events_) events_->timerElapsed(static_cast<TimerId>(i));
    });
  }
  // Later controls in the table lie below earlier ones, and Qt stacks a new child on top.
  for (auto it = kControls.rbegin(); it != kControls.rend(); ++it) createControl(*it);
  // The focus chain follows the table's tab order, leaving out what takes no focus.
  QWidget* previous = nullptr;
  for (ControlId id : kTabOrder) {
    if (!takesFocus(controlLayout(id).kind)) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, control(id));
    previous = control(id);
  }
}

void WindowQt::createControl(const ControlLayout& layout) {
  QWidget* w = nullptr;
  switch (layout.kind) {
    case ControlKind::checkBox: {
      auto* box = new CoreCheckBox(qs(layout.text), this);
      const ControlId id = layout.id;
      connect(box, &QAbstractButton::clicked, this, [this, id] {
        if (events_) events_->checkBoxClicked(id);
      });
      (layout.id == ControlId::Check1 ? check1_ : check2_) = box;
      w = box;
      break;
    }
    case ControlKind::pushButton:
      command1_ = new QPushButton(qs(layout.text), this);
      connect(command1_, &QPushButton::clicked, this, [this] {
        if (events_) events_->panelButtonClicked();
      });
      w = command1_;
      break;
    case ControlKind::textField:
      text1_ = new SettingsField(this, [this] { settingsFieldLeft(); });
      text1_->setText(qs(layout.text));
      connect(text1_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (events_) events_->settingsTyped(text.toStdString());
      });
      w = text1_;
      break;
    case ControlKind::dropDownList:
      combo1_ = new QComboBox(this);
      for (std::string_view name : kPortNames) combo1_->addItem(qs(name));
      combo1_->setCurrentIndex(-1);
      // Only the user's changes arrive here: the core's own selections are set with signals blocked.
      connect(combo1_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (events_) events_->portChosen(index);
      });
      w = combo1_;
      break;
    case ControlKind::clickTarget:
      w = new ClickTarget(this, [this] {
        if (events_) events_->lampClicked();
      });
      break;
    case ControlKind::lampShape:
      shape1_ = new LampShape(this);
      shape1_->setColour(kLampGreen);
      w = shape1_;
      break;
    case ControlKind::label: {
      auto* label = new QLabel(labelMarkup(layout.text), this);
      label->setTextFormat(Qt::RichText);
      addLabelAccessKey(layout.id, layout.text);
      w = label;
      break;
    }
  }
  widgets_[static_cast<std::size_t>(layout.id)] = w;
  w->setEnabled(layout.enabledAtCreation);
  if (!layout.toolTip.empty()) w->setToolTip(qs(layout.toolTip));
  setControlBox(layout.id, layout.box);
}

void WindowQt::addLabelAccessKey(ControlId label, std::string_view text) {
  const QKeySequence key = QKeySequence::mnemonic(qs(text));
  if (key.isEmpty()) return;
  auto* shortcut = new QShortcut(key, this);
  connect(shortcut, &QShortcut::activated, this, [this, label] {
    if (!events_) return;
    if (const auto target = events_->focusTargetOfLabel(label)) control(*target)->setFocus(Qt::ShortcutFocusReason);
  });
}

void WindowQt::settingsFieldLeft() {
  if (events_ == nullptr) return;
  // The core notes it now and acts once the focus change, and the press or key behind it, is over.
  events_->textFocusLost();
  if (QGuiApplication::mouseButtons() == Qt::NoButton) {
    completeFocusChangeSoon();
    return;
  }
  // A press moved the focus, and a box shown before its release would swallow the click. A click
  // that follows runs the leaving first itself; any other release completes it.
  if (!waitingForRelease_) {
    waitingForRelease_ = true;
    qApp->installEventFilter(this);
  }
}

void WindowQt::completeFocusChangeSoon() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (events_) events_->focusChangeComplete();
      },
      Qt::QueuedConnection);
}

bool WindowQt::eventFilter(QObject* watched, QEvent* event) {
  if (waitingForRelease_ && event->type() == QEvent::MouseButtonRelease &&
      QGuiApplication::mouseButtons() == Qt::NoButton) {
    waitingForRelease_ = false;
    qApp->removeEventFilter(this);
    // Queued, so the release reaches its widget first: a click it makes comes before this.
    completeFocusChangeSoon();
  }
  return QWidget::eventFilter(watched, event);
}

int WindowQt::pixels(Twips twips) const { return pixelsFromTwips(twips, logicalDpiX()); }

Twips WindowQt::twips(int pixels) const { return twipsFromPixels(pixels, logicalDpiX()); }

void WindowQt::setText(ControlId id, std::string_view text) {
  if (displayGone_) return;
  if (id == ControlId::Command1) {
    command1_->setText(qs(text));
  } else if (id == ControlId::Text1) {
    const QSignalBlocker quiet(text1_);
    text1_->setText(qs(text));
  }
}

void WindowQt::setEnabled(ControlId id, bool enabled) {
  if (displayGone_) return;
  // Qt hands the focus of a control it disables on to the next one, which may be Text1's focus loss.
  control(id)->setEnabled(enabled);
}

void WindowQt::setCheckValue(ControlId id, std::int16_t value) {
  if (displayGone_) return;
  if (id == ControlId::Check1) check1_->setValue(value);
  if (id == ControlId::Check2) check2_->setValue(value);
}

void WindowQt::setListIndex(ControlId id, int index) {
  if (displayGone_) return;
  if (id != ControlId::Combo1) return;
  const QSignalBlocker quiet(combo1_);
  combo1_->setCurrentIndex(index);
}

void WindowQt::setLampColour(Colour colour) {
  if (displayGone_) return;
  shape1_->setColour(colour);
  // Draw now: the host may send its next request before the event loop would get round to it.
  shape1_->repaint();
}

void WindowQt::setWindowIcon(WindowIcon icon) {
  if (displayGone_) return;
  QWidget::setWindowIcon(icons_[static_cast<std::size_t>(icon)]);
  flushX11();
}

void WindowQt::setControlBox(ControlId id, const Box& box) {
  if (displayGone_) return;
  QWidget* w = control(id);
  w->move(pixels(box.left), pixels(box.top));
  if (controlLayout(id).kind == ControlKind::label) {
    w->adjustSize();  // labels are sized to their text
  } else {
    w->resize(pixels(box.width), pixels(box.height));
  }
}

void WindowQt::setToolTip(ControlId id, std::string_view text) {
  if (displayGone_) return;
  control(id)->setToolTip(qs(text));
}

int WindowQt::frameWidthPixels() const {
  // Asked once and kept: asking means waiting on the window manager, and the core learns the frame
  // once, from the first widths it reads, and works out every later width with it. Converting a later
  // width with a frame learnt since would make the window narrower than the core means.
  if (frame_) return *frame_;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    // Off X11 (a test on the offscreen platform, say) Qt's own idea of the frame is all there is.
    frame_ = frameGeometry().width() - width();
  } else if (const auto frame = frameExtents(*this)) {
    frame_ = static_cast<int>(std::lround((frame->left + frame->right) / devicePixelRatioF()));
  } else {
    // A manager that does not tell its frame, or not in time, counts as drawing none, as when there is
    // no manager: the client area then still gets the widths the core works out.
    frame_ = 0;
  }
  return *frame_;
}

std::optional<Twips> WindowQt::outerWidth() const {
  if (displayGone_) return std::nullopt;
  // width() is the client area of the normal state, whether the window is shown, minimized or not yet mapped.
  return twips(width() + frameWidthPixels());
}

std::optional<Twips> WindowQt::clientWidth() const {
  if (displayGone_) return std::nullopt;
  return twips(width());
}

bool WindowQt::setOuterWidth(Twips width) {
  if (displayGone_) return false;
  const int client = pixels(width) - frameWidthPixels();
  if (client <= 0) return false;
  setFixedWidth(client);
  return this->width() == client;
}

void WindowQt::setVisible(bool visible) {
  if (visible && !isVisible() && events_ != nullptr && events_->takeStartMinimized()) {
    // Resizing the native window makes Qt write the initial state Normal into WM_HINTS, and start-up has
    // changed the width since the native window was made. So: the native size first, then the state.
    if (QWindow* native = windowHandle()) native->resize(size());
    setWindowState(windowState() | Qt::WindowMinimized);
  }
  QWidget::setVisible(visible);
}

bool WindowQt::setTopmost(bool topmost) {
  if (displayGone_) return false;
  return setAbove(*this, topmost);
}

void WindowQt::messageBox(std::string_view text) {
  if (displayGone_) return;
  showMessageBox(*this, text);
}

bool WindowQt::askYesNo(std::string_view question) {
  // With the display gone no box can be shown: the answer is the default, No.
  if (displayGone_) return false;
  return askInMessageBox(*this, question);
}

void WindowQt::setMenuChecked(MenuItem item, bool checked) { menuChecks_[static_cast<std::size_t>(item)] = checked; }

void WindowQt::contextMenuEvent(QContextMenuEvent* event) {
  // Built from the core's table each time, with the checks the core last set.
  // The texts carry their access keys as '&', which QMenu reads as Win32 does.
  QMenu menu(this);
  QMenu* timeouts = nullptr;
  QActionGroup* oneTimeout = nullptr;  // the time-outs: one of many, drawn as radio items
  std::array<QAction*, kMenuItemCount> actions{};
  for (const MenuEntry& item : kMenu) {
    QMenu* into = &menu;
    if (isTimeoutItem(item.id)) {
      if (timeouts == nullptr) {
        timeouts = menu.addMenu(qs(kTimeoutMenuText));
        oneTimeout = new QActionGroup(timeouts);
        oneTimeout->setExclusive(true);
      }
      into = timeouts;
    }
    if (item.separatorBefore) into->addSeparator();
    QAction* action = into->addAction(qs(item.text));
    if (isCheckItem(item.id)) {
      action->setCheckable(true);
      action->setChecked(menuChecks_[static_cast<std::size_t>(item.id)]);
    }
    if (isTimeoutItem(item.id)) action->setActionGroup(oneTimeout);
    actions[static_cast<std::size_t>(item.id)] = action;
  }
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == nullptr || events_ == nullptr) return;
  for (const MenuEntry& item : kMenu) {
    if (actions[static_cast<std::size_t>(item.id)] == chosen) events_->menuChosen(item.id);
  }
}

void WindowQt::startTimer(TimerId id, std::chrono::milliseconds delay) {
  if (displayGone_) return;
  timers_[static_cast<std::size_t>(id)]->start(
      static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(delay.count(), 0, INT_MAX)));
}

void WindowQt::cancelTimer(TimerId id) {
  if (displayGone_) return;
  timers_[static_cast<std::size_t>(id)]->stop();
}

std::string WindowQt::timeOfDay() const { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString(); }

void WindowQt::reportProblem(std::string_view line) {
  std::fprintf(stderr, "tavilo-ptt: %.*s\n", static_cast<int>(line.size()), line.data());
}

void WindowQt::closeEvent(QCloseEvent* event) {
  if (events_) events_->closing();
  event->accept();
}

}  // namespace tavilo
