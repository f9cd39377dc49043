// The program's message box on Qt, placed by its frame as the window manager will draw it.
#include "linux/message_box.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <algorithm>

#include "mainwindow/layout.h"
#include "linux/text.h"
#include "linux/x11_window.h"

namespace tavilo {
namespace {

// QMessageBox settles its size only as it is shown, and the window manager adds its frame only once
// the box is mapped: placed before either, the box stands off centre by the frame's title bar and by
// whatever the last resize changed. Placed here, after the size is settled and before the box is
// mapped, it appears where it stays.
class CentredBox final : public QMessageBox {
 public:
  CentredBox(QWidget& owner, std::string_view text, QMessageBox::StandardButtons buttons)
      : QMessageBox(QMessageBox::NoIcon, qs(kMessageBoxTitle), qs(text), buttons, &owner), owner_(owner) {
    setTextFormat(Qt::PlainText);
    // Some styles put a tick on the OK button (and icons on Yes and No); the box has no icon of any kind.
    for (QAbstractButton* each : QMessageBox::buttons()) each->setIcon(QIcon());
    // Wide enough for its title beside the window manager's buttons: a box as narrow as its text shows
    // the title cut short.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
      const int room = fontMetrics().horizontalAdvance(qs(kMessageBoxTitle)) + 12 * fontMetrics().height();
      grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                    grid->columnCount());
    }
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (!event->spontaneous()) place();
  }

 private:
  // The frame the window manager will put around the box; none where it does not tell.
  QMargins frame() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      const auto extents = frameExtents(*this);
      if (!extents) return {};
      const qreal ratio = devicePixelRatioF();
      return QMargins(qRound(extents->left / ratio), qRound(extents->top / ratio), qRound(extents->right / ratio),
                      qRound(extents->bottom / ratio));
    }
    return QMargins(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                    frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  }

  void place() {
    const QScreen* screen = owner_.screen() != nullptr ? owner_.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QRect over = owner_.isVisible() ? owner_.frameGeometry() : area;
    const QMargins margins = frame();
    QRect framed(QPoint(0, 0), size().grownBy(margins));
    framed.moveCenter(over.center());
    // Where centring takes the box past the screen's edge, it moves as little as keeps it whole.
    framed.moveLeft(std::max(area.left(), std::min(framed.left(), area.right() + 1 - framed.width())));
    framed.moveTop(std::max(area.top(), std::min(framed.top(), area.bottom() + 1 - framed.height())));
    // move() places the frame Qt knows of, none before the box was first mapped; the window manager then
    // keeps the client area where it was put and draws its frame around it.
    const QPoint known = geometry().topLeft() - frameGeometry().topLeft();
    move(framed.topLeft() + QPoint(margins.left(), margins.top()) - known);
  }

  QWidget& owner_;
};

}  // namespace

void showMessageBox(QWidget& owner, std::string_view text) {
  CentredBox box(owner, text, QMessageBox::Ok);
  box.exec();
}

bool askInMessageBox(QWidget& owner, std::string_view question) {
  CentredBox box(owner, question, QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace tavilo
