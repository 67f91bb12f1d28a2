/*
 * Draws one state of the slider thumb's picture and passes mouse input on through callbacks.
 * SetImage and SetStateCount both end in FitToImage, which makes the widget as large as a single
 * state; paintEvent relies on that width to find the part to draw.
 */
#include "controls/sliderthumb.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/sliderimages.h"

namespace sorvo::controls {

TSliderThumb::TSliderThumb(QWidget* parent) : QWidget(parent), transparent_(kTransparentRgb) {
  setCursor(SliderHandCursor());
  setFocusPolicy(Qt::NoFocus);
  // Pointer movements without a button reach the slider too, as they would for any window.
  setMouseTracking(true);
}

void TSliderThumb::SetImage(const QImage& image) {
  image_ = image;
  drawable_ = TransparentPixmap(image_, transparent_);
  FitToImage();
  update();
}

void TSliderThumb::SetPressed(bool pressed) {
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  update();
}

void TSliderThumb::SetStateCount(int count) {
  // FitToImage divides by stateCount_, so a count of 0 must not get in.
  if (count < 1 || count > 2 || count == stateCount_) return;
  stateCount_ = count;
  FitToImage();
  update();
}

void TSliderThumb::FitToImage() {
  // With two states a 40 by 20 picture gives a 20 by 20 thumb.
  resize(image_.width() / stateCount_, image_.height());
}

void TSliderThumb::paintEvent(QPaintEvent* /*event*/) {
  if (drawable_.isNull()) return;
  QPainter painter(this);
  if (stateCount_ == 2) {
    const int half = width();
    const QRect source(pressed_ ? half : 0, 0, half, height());
    painter.drawPixmap(QPoint(0, 0), drawable_, source);
  } else {
    painter.drawPixmap(QPoint(0, 0), drawable_);
  }
}

void TSliderThumb::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (OnMouseDown) OnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
}

void TSliderThumb::mouseMoveEvent(QMouseEvent* event) {
  // Qt keeps sending moves to the widget where the button went down, so during a drag x and y can
  // be negative or beyond its size.
  const QPoint at = event->position().toPoint();
  if (OnMouseMove) OnMouseMove(this, event->modifiers(), at.x(), at.y());
}

void TSliderThumb::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (OnMouseUp) OnMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
}

}  // namespace sorvo::controls
