/*
 * Builds a frameless-styled pop-up around one rich-text label and keeps it inside the screen it
 * opens on. The constructor fixes the label's width and fills it, so that ShowNear can then work
 * out the height, correct the position and show the window. Closing deletes the object, so it has
 * to be created with new and its pointer not used afterwards.
 */
#include "help/helppopup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace sorvo::help {
namespace {

constexpr int kTextWidth = 340;

}  // namespace

HelpPopupWindow::HelpPopupWindow(const QString& html, QWidget* owner)
    : QFrame(owner, Qt::Popup), label_(new QLabel) {
  setObjectName(QStringLiteral("HelpPopupWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameShape(QFrame::Box);
  // The colours of a tool tip, as the system shows short explanations.
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
  setPalette(colours);

  label_->setTextFormat(Qt::RichText);
  label_->setWordWrap(true);
  label_->setText(html);
  label_->setFixedWidth(kTextWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->addWidget(label_);
}

void HelpPopupWindow::ShowNear(const QPoint& at) {
  // The size must be settled first, because the edges tested below are computed from it.
  adjustSize();
  QRect place(at, size());
  if (const QScreen* screen = QGuiApplication::screenAt(at)) {
    const QRect room = screen->availableGeometry();
    // A pop-up 360 wide asked for at x 1800, with room.right() at 1919, would end at 2159 and is
    // moved to start at 1560.
    if (place.right() > room.right()) place.moveRight(room.right());
    if (place.bottom() > room.bottom()) place.moveBottom(room.bottom());
    // Left and top are corrected last, so a pop-up larger than the screen keeps its beginning
    // visible.
    if (place.left() < room.left()) place.moveLeft(room.left());
    if (place.top() < room.top()) place.moveTop(room.top());
  }
  move(place.topLeft());
  show();
}

QString HelpPopupWindow::Text() const {
  return label_->text();
}

void HelpPopupWindow::keyPressEvent(QKeyEvent* event) {
  event->accept();
  close();
}

void HelpPopupWindow::mousePressEvent(QMouseEvent* event) {
  QFrame::mousePressEvent(event);  // a press outside closes a pop-up by itself
  close();
}

}  // namespace sorvo::help
