// The Linux window in process, built around the real core, line and settings file: tooltips, enabled
// states, tab order, access keys, the greyed check box, the lamp's drawing, the modal message box and the
// question box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QContextMenuEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config_file.h"
#include "mainwindow/form.h"
#include "linux/window.h"
#include "linux/message_hook.h"
#include "pty_line.h"
#include "serial/radio_answers.h"
#include "serial/serial_control.h"
#include "linux/serial_device.h"
#include "linux/settings_store.h"

namespace tavilo {
namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

class WindowQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(radio.path().isEmpty());
    test::writeConfig(test::portMap(radio.path()));
    window = std::make_unique<WindowQt>();
    hook = std::make_unique<MessageHookX11>(*window);
    form = std::make_unique<Form>(comport, store, *window, *hook);
    window->attach(*form);
    hook->attach(*form);
  }
  void TearDown() override {
    form.reset();
    hook.reset();
    window.reset();
  }
  void loadAndShow() {
    form->load();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  QWidget* w(ControlId id) const { return window->control(id); }
  template <class T>
  T* as(ControlId id) const {
    return qobject_cast<T*>(w(id));
  }
  void click(ControlId id) { QTest::mouseClick(w(id), Qt::LeftButton, {}, w(id)->rect().center()); }
  void key(char letter) {
    QTest::keyClick(window.get(), static_cast<Qt::Key>(Qt::Key_A + (letter - 'a')), Qt::AltModifier);
    QTest::qWait(300);  // buttons answer their access key with an animated click
  }

  test::PtyLine radio;
  SerialDeviceQt line;
  SerialControl comport{line};
  SettingsStoreQt store;
  std::unique_ptr<WindowQt> window;
  std::unique_ptr<MessageHookX11> hook;
  std::unique_ptr<Form> form;
};

TEST_F(WindowQtTest, ControlsCarryTheirTooltipsAndTexts) {
  for (const ControlLayout& layout : kControls)
    EXPECT_EQ(w(layout.id)->toolTip(), qs(layout.toolTip)) << layout.name;
  EXPECT_EQ(as<QPushButton>(ControlId::Command1)->text(), "&More>>");
  EXPECT_EQ(as<QCheckBox>(ControlId::Check1)->text(), "Run Mi&nimized");
  EXPECT_EQ(as<QCheckBox>(ControlId::Check2)->text(), "&Top");
  EXPECT_EQ(as<QLineEdit>(ControlId::Text1)->text(), "Text1");
  EXPECT_EQ(as<QComboBox>(ControlId::Combo1)->count(), 4);
  EXPECT_EQ(as<QComboBox>(ControlId::Combo1)->currentIndex(), -1);
  EXPECT_EQ(as<QLabel>(ControlId::Label1)->text(), "Com <u>P</u>ort:");
  EXPECT_EQ(as<QLabel>(ControlId::Label2)->text(), "<u>S</u>ettings: (9600,n,8,1)");
  EXPECT_EQ(window->windowTitle(), "TAVILO Kenwood PTT");
}

TEST_F(WindowQtTest, ControlsSitAtTheirTwipPositions) {
  ASSERT_EQ(window->logicalDpiX(), 96) << "run on a display at 96 DPI";
  EXPECT_EQ(window->size(), QSize(267, 107));
  EXPECT_EQ(w(ControlId::Shape1)->geometry(), QRect(19, 16, 41, 33));
  EXPECT_EQ(w(ControlId::Command1)->geometry(), QRect(7, 72, 65, 25));
  EXPECT_EQ(w(ControlId::Text1)->geometry(), QRect(104, 56, 153, 19));
  loadAndShow();
  EXPECT_EQ(w(ControlId::Label3)->geometry(), w(ControlId::Shape1)->geometry());
  EXPECT_EQ(window->width(), 79);
}

TEST_F(WindowQtTest, OptionControlsFollowThePanel) {
  const ControlId options[] = {ControlId::Combo1, ControlId::Text1, ControlId::Check1, ControlId::Check2};
  EXPECT_TRUE(w(ControlId::Check2)->isEnabled());
  EXPECT_FALSE(w(ControlId::Check1)->isEnabled());
  EXPECT_FALSE(w(ControlId::Text1)->isEnabled());
  EXPECT_FALSE(w(ControlId::Combo1)->isEnabled());
  loadAndShow();
  click(ControlId::Command1);
  EXPECT_EQ(as<QPushButton>(ControlId::Command1)->text(), "&Less<<");
  for (ControlId id : options) EXPECT_TRUE(w(id)->isEnabled());
  click(ControlId::Command1);
  EXPECT_EQ(as<QPushButton>(ControlId::Command1)->text(), "&More>>");
  for (ControlId id : options) EXPECT_FALSE(w(id)->isEnabled());
}

TEST_F(WindowQtTest, TabMovesThroughTheFocusableControlsInOrder) {
  loadAndShow();
  click(ControlId::Command1);
  w(ControlId::Combo1)->setFocus(Qt::TabFocusReason);
  const ControlId order[] = {ControlId::Text1, ControlId::Check1, ControlId::Command1, ControlId::Check2,
                             ControlId::Combo1};
  for (ControlId next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w(next)) << controlLayout(next).name;
  }
}

TEST_F(WindowQtTest, LabelAccessKeysMoveTheFocusToTheNextControlThatCanTakeIt) {
  loadAndShow();
  key('p');
  EXPECT_EQ(QApplication::focusWidget(), w(ControlId::Command1)) << "Check1 is disabled while collapsed";
  click(ControlId::Command1);
  for (char letter : {'p', 's'}) {
    w(ControlId::Command1)->setFocus();
    key(letter);
    EXPECT_EQ(QApplication::focusWidget(), w(ControlId::Check1)) << letter;
  }
}

TEST_F(WindowQtTest, TopAccessKeyReachesCheck2BeforeThePanelWasEverOpened) {
  loadAndShow();
  key('t');
  EXPECT_EQ(form->control(ControlId::Check2).value, 1);
  EXPECT_EQ(as<QCheckBox>(ControlId::Check2)->checkState(), Qt::Checked);
  EXPECT_TRUE(test::readConfig().contains("[Win]\nTop=1")) << test::readConfig().toStdString();
  click(ControlId::Command1);
  click(ControlId::Command1);
  key('t');
  EXPECT_EQ(form->control(ControlId::Check2).value, 1) << "disabled after one open-and-close";
}

TEST_F(WindowQtTest, CheckBoxShowsTheValueTheCoreSetsAndTwoAsGreyed) {
  test::writeConfig(test::portMap(radio.path()) + "[Win]\nTop=2\n");
  loadAndShow();
  auto* top = as<QCheckBox>(ControlId::Check2);
  EXPECT_EQ(top->checkState(), Qt::PartiallyChecked);
  click(ControlId::Command1);
  click(ControlId::Check2);
  EXPECT_EQ(top->checkState(), Qt::Checked);
  click(ControlId::Check2);
  EXPECT_EQ(top->checkState(), Qt::Unchecked);
  EXPECT_EQ(form->control(ControlId::Check2).value, 0);
}

TEST_F(WindowQtTest, LampIsTheLargestCentredCircleInItsColour) {
  loadAndShow();
  QWidget* lamp = w(ControlId::Shape1);
  const auto colourAt = [&](QPoint p) { return lamp->grab().toImage().pixelColor(p); };
  EXPECT_EQ(colourAt(lamp->rect().center()), QColor(0, 255, 0));
  // Height 33 of width 41: the circle leaves four pixels each side.
  EXPECT_NE(colourAt(QPoint(2, 16)), QColor(0, 255, 0));
  EXPECT_EQ(colourAt(QPoint(6, 16)), QColor(0, 255, 0));
  EXPECT_NE(colourAt(QPoint(1, 1)), QColor(0, 255, 0));
  QTest::mouseClick(w(ControlId::Label3), Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(radio.read(3), "TX;");
  EXPECT_EQ(colourAt(lamp->rect().center()), QColor(255, 0, 0));
}

// What the window showed when a message box came up, and the box's text.
struct PanelAtBox {
  QString boxText;
  QString command1;
  std::vector<bool> optionsEnabled;
  int width = 0;
};

TEST_F(WindowQtTest, FocusLossCausedByClosingThePanelIsReportedAfterThePanelHasClosed) {
  const ControlId options[] = {ControlId::Combo1, ControlId::Text1, ControlId::Check1, ControlId::Check2};
  // The two ways the panel closes while the focus is in a field holding rejected settings.
  const std::pair<const char*, std::function<void()>> closings[] = {
      {"access key", [&] { key('l'); }},
      {"the core's own handler", [&] { form->panelButtonClicked(); }},
  };
  loadAndShow();
  for (const auto& [how, close] : closings) {
    SCOPED_TRACE(how);
    click(ControlId::Command1);
    ASSERT_EQ(as<QPushButton>(ControlId::Command1)->text(), "&Less<<");
    w(ControlId::Text1)->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w(ControlId::Text1));
    as<QLineEdit>(ControlId::Text1)->selectAll();
    QTest::keyClicks(w(ControlId::Text1), "9600,x,8,1");
    ASSERT_EQ(form->control(ControlId::Text1).text, "9600,x,8,1");

    std::vector<PanelAtBox> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      PanelAtBox now{box->text(), as<QPushButton>(ControlId::Command1)->text(), {}, window->width()};
      for (ControlId id : options) now.optionsEnabled.push_back(w(id)->isEnabled());
      seen.push_back(now);
      box->button(QMessageBox::Ok)->click();
    });
    watch.start(10);
    close();
    QTest::qWait(300);  // the box, if any, comes and goes meanwhile
    watch.stop();

    ASSERT_EQ(seen.size(), 1u) << "one \"Invalid comport settings\" for leaving the field once";
    EXPECT_EQ(seen[0].boxText, "Invalid comport settings");
    EXPECT_EQ(seen[0].command1, "&More>>");
    EXPECT_EQ(seen[0].optionsEnabled, std::vector<bool>(std::size(options), false)) << "every option disabled";
    EXPECT_EQ(seen[0].width, 79) << "collapsed";
    EXPECT_NE(QApplication::focusWidget(), w(ControlId::Text1));
  }
}

TEST_F(WindowQtTest, MessageBoxIsModalWithOkOnlyNoIconAndTheHostIsServedMeanwhile) {
  form->load();  // not shown: the box comes before the window, as at start-up
  QString seenText;
  QMessageBox::Icon seenIcon = QMessageBox::Warning;
  QMessageBox::StandardButtons seenButtons;
  bool seenModal = false;
  QString seenTitle;
  std::string line;
  QTimer::singleShot(200, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    seenText = box->text();
    seenIcon = box->icon();
    seenButtons = box->standardButtons();
    seenModal = box->isModal();
    seenTitle = box->windowTitle();
    const std::string send = std::string(TAVILO_PTT_SEND) + " --window " + std::to_string(window->winId()) + " 0 1";
    if (std::system(send.c_str()) == 0) {
      for (int i = 0; i < 100 && line.empty(); ++i) {
        QTest::qWait(20);  // the box's own event loop delivers the message
        line = radio.read(0, 1);
      }
    }
    box->button(QMessageBox::Ok)->click();
  });
  window->messageBox("Com port error");
  EXPECT_EQ(seenText, "Com port error");
  EXPECT_EQ(seenIcon, QMessageBox::NoIcon);
  EXPECT_EQ(seenButtons, QMessageBox::Ok);
  EXPECT_TRUE(seenModal);
  EXPECT_EQ(seenTitle, "TAVILO Kenwood PTT");  // the window's caption
  EXPECT_EQ(line, "TX;");
  EXPECT_EQ(form->lampColour(), 0x000000FFu);
}

// The question before a modem line goes up: Yes and No, No the default and the escape, no icon on the
// box or its buttons, modal, the host served while it waits; Enter answers No, the Yes button yes.
TEST_F(WindowQtTest, TheQuestionBoxOffersYesAndNoWithNoTheDefaultAndTheHostIsServedMeanwhile) {
  loadAndShow();
  struct Seen {
    QString text;
    QMessageBox::StandardButtons buttons;
    bool defaultIsNo = false;
    bool escapeIsNo = false;
    bool iconless = false;
    bool modal = false;
    bool transient = false;
    std::string line;
  };
  for (const bool pressYes : {false, true}) {
    Seen seen;
    QTimer::singleShot(200, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seen.text = box->text();
      seen.buttons = box->standardButtons();
      seen.defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
      seen.escapeIsNo = box->escapeButton() == box->button(QMessageBox::No);
      seen.iconless = box->icon() == QMessageBox::NoIcon;
      for (QAbstractButton* button : box->buttons()) seen.iconless = seen.iconless && button->icon().isNull();
      seen.modal = box->isModal();
      seen.transient = box->parentWidget() == window.get();
      const std::string send = std::string(TAVILO_PTT_SEND) + " --window " + std::to_string(window->winId()) + " 0 0";
      if (std::system(send.c_str()) == 0) {
        for (int i = 0; i < 100 && seen.line.empty(); ++i) {
          QTest::qWait(20);
          seen.line = radio.read(0, 1);
        }
      }
      if (pressYes) {
        box->button(QMessageBox::Yes)->click();
      } else {
        QTest::keyClick(box, Qt::Key_Return);
      }
    });
    const bool answer = window->askYesNo("Raising RTS keys radios and interfaces set for PTT on RTS. Raise it?");
    EXPECT_EQ(answer, pressYes);
    EXPECT_EQ(seen.text, "Raising RTS keys radios and interfaces set for PTT on RTS. Raise it?");
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(seen.defaultIsNo);
    EXPECT_TRUE(seen.escapeIsNo);
    EXPECT_TRUE(seen.iconless);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.transient) << "owned by the main window";
    EXPECT_EQ(seen.line, "RX;");
  }
}

// A modem line raised from the menu shows on the lamp's tooltip for as long as the port holds it up.
TEST_F(WindowQtTest, TheLampsTooltipShowsARaisedLine) {
  loadAndShow();
  QTimer::singleShot(100, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->button(QMessageBox::Yes)->click();
  });
  form->menuChosen(MenuItem::dtrHigh);
  EXPECT_EQ(w(ControlId::Label3)->toolTip(), "Turns red on TX; Click to toggle TX state\nDTR high: the line is raised, "
                                             "and keys radios and interfaces set for PTT on DTR");
  form->menuChosen(MenuItem::dtrHigh);
  EXPECT_EQ(w(ControlId::Label3)->toolTip(), "Turns red on TX; Click to toggle TX state");
}

// Why the port would not open, on the lamp's tooltip: the device from the port map and the cause, and
// gone once the port opens. Run as root here, so the cause is a device that is missing or held.
TEST_F(WindowQtTest, TheLampsTooltipSaysWhyThePortWouldNotOpenUntilItOpens) {
  test::writeConfig(test::portMap(radio.path(), "/nonexistent/ttyUSB7"));
  loadAndShow();
  QTimer::singleShot(100, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->button(QMessageBox::Ok)->click();
  });
  form->portChosen(1);
  EXPECT_EQ(w(ControlId::Label3)->toolTip(),
            "Turns red on TX; Click to toggle TX state\nCOM2 (/nonexistent/ttyUSB7) could not be opened: it does not "
            "exist");
  form->portChosen(0);
  EXPECT_EQ(w(ControlId::Label3)->toolTip(), "Turns red on TX; Click to toggle TX state");

  // COM1 freed (COM2 chosen, which does not open), then held by another program, then chosen again.
  const auto dismissSoon = [] {
    QTimer::singleShot(100, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->button(QMessageBox::Ok)->click();
    });
  };
  dismissSoon();
  form->portChosen(1);
  const int holder = ::open(radio.path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  dismissSoon();
  form->portChosen(0);
  EXPECT_EQ(w(ControlId::Label3)->toolTip(), "Turns red on TX; Click to toggle TX state\nCOM1 (" + radio.path() +
                                                 ") could not be opened: it is in use by another program");
  ::close(holder);
}

// "Confirm with the radio" over the real line: the radio's bytes come through QSerialPort's readyRead,
// the answer timer is the window's, and what the radio did or did not say shows in the lamp's tooltip.
TEST_F(WindowQtTest, TheLampsTooltipSaysWhatTheRadioDidNotDo) {
  test::writeConfig(test::portMap(radio.path()) + "[Com]\nConfirm=1\n");
  line.onBytesArrived([this] { form->radioBytesArrived(); });
  loadAndShow();
  const auto tipSays = [this](const char* note) {
    for (int i = 0; i < 100 && !w(ControlId::Label3)->toolTip().contains(note); ++i) QTest::qWait(20);
    return w(ControlId::Label3)->toolTip().toStdString();
  };
  form->ptt(0, 1);
  EXPECT_EQ(radio.read(6), "TX;IF;");
  EXPECT_EQ(tipSays("The radio did not answer"),
            "Turns red on TX; Click to toggle TX state\nThe radio did not answer");
  // A radio that "RX;" does not take off the air: told once more, then shown.
  RadioAnswer status;
  status.kind = RadioAnswerKind::information;
  status.frequencyHz = 7074000;
  status.transmitting = true;
  status.mode = 2;
  const std::string transmitting = formatRadioAnswer(status);
  form->ptt(0, 0);
  EXPECT_EQ(radio.read(6), "RX;IF;");
  ASSERT_TRUE(radio.send(transmitting));
  QTest::qWait(100);  // the window's thread reads it
  EXPECT_EQ(radio.read(6), "RX;IF;");
  ASSERT_TRUE(radio.send(transmitting));
  EXPECT_EQ(tipSays("still"), "Turns red on TX; Click to toggle TX state\nThe radio is still transmitting");
}

// Items, submenu, check marks and separators ("-") where the core's table puts them, as on Windows
// (tests/windows/window_test.cpp).
TEST_F(WindowQtTest, TheRightClickMenuCarriesTheCoresItemsChecksAndSeparators) {
  loadAndShow();
  form->menuChosen(MenuItem::timeout5);
  QStringList seen;
  // The time-out actions: how many, how many of them in one exclusive group (drawn as radio items).
  int timeouts = 0;
  int inTheGroup = 0;
  QTimer::singleShot(200, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) {
        seen << "-";
        continue;
      }
      seen << a->text() + (a->isChecked() ? "*" : "");
      if (a->menu() == nullptr) continue;
      const QList<QAction*> subs = a->menu()->actions();
      QActionGroup* group = subs.isEmpty() ? nullptr : subs.first()->actionGroup();
      for (QAction* sub : subs) {
        seen << "  " + sub->text() + (sub->isChecked() ? "*" : "");
        ++timeouts;
        if (group != nullptr && group->isExclusive() && sub->actionGroup() == group) ++inTheGroup;
      }
    }
    menu->close();
  });
  const QPoint at = w(ControlId::Shape1)->geometry().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
  QApplication::sendEvent(window.get(), &event);
  EXPECT_EQ(seen, (QStringList{"Transmit &time-out", "  &Off", "  &1 minute", "  &2 minutes", "  &3 minutes",
                               "  &5 minutes*", "  1&0 minutes", "-", "&DTR high", "RTS &high", "-",
                               "T&est the radio", "Con&firm with the radio", "-", "Share the radio on &port 4532",
                               "-", "A&bout"}));
  EXPECT_EQ(timeouts, 6);
  EXPECT_EQ(inTheGroup, timeouts) << "the time-outs are one of many, in one exclusive group";
}

}  // namespace
}  // namespace tavilo
