/*
 * Passes left-button events to the two callbacks after QLabel has handled them; a release outside
 * the label or an empty callback does nothing.
 */
#include "ui/clicklabel.h"

#include <QMouseEvent>

namespace sorvo::ui {

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      OnClick) {
    OnClick();
  }
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}

}  // namespace sorvo::ui
