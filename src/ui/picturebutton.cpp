/*
 * Paints a button in two passes: the style draws it empty, then the picture and the text are
 * placed by hand as one centred group. Both passes read the same style option, so icon size, font
 * metrics and direction agree with the frame.
 */
#include "ui/picturebutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace sorvo::ui {

PictureButton::PictureButton(const QIcon& picture, const QString& text, QWidget* parent)
    : QPushButton(picture, text, parent) {}

void PictureButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QIcon picture = option.icon;
  const QString text = option.text;
  // The style draws the button itself, its frame and focus; the picture and text are ours.
  option.icon = QIcon();
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);

  const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  const QSize pictureSize = option.iconSize;
  const int textWidth = option.fontMetrics.size(Qt::TextShowMnemonic, text).width();
  // With contents 100 wide, a 16-pixel picture and 40 pixels of text, the group is 60 wide: the
  // picture starts at 20 and the text at 40.
  const int width = pictureSize.width() + (text.isEmpty() ? 0 : kPictureGap + textWidth);
  QRect pictureRect(QPoint(contents.x() + (contents.width() - width) / 2,
                           contents.y() + (contents.height() - pictureSize.height()) / 2),
                    pictureSize);
  QRect textRect(pictureRect.right() + 1 + kPictureGap, contents.y(), textWidth, contents.height());
  // The positions above assume left to right; visualRect mirrors both inside the contents.
  if (option.direction == Qt::RightToLeft) {
    pictureRect = QStyle::visualRect(option.direction, contents, pictureRect);
    textRect = QStyle::visualRect(option.direction, contents, textRect);
  }
  picture.paint(&painter, pictureRect, Qt::AlignCenter,
                isEnabled() ? QIcon::Normal : QIcon::Disabled);
  style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                        palette(), isEnabled(), text, QPalette::ButtonText);
}

}  // namespace sorvo::ui
