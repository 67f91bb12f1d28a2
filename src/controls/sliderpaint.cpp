// TSlider: drawing the ruler, the focus frame and the tick marks.
#include <QPainter>
#include <algorithm>

#include "controls/slider.h"
#include "controls/sliderthumb.h"

namespace sorvo::controls {

void TSlider::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (!rulerDrawable_.isNull()) painter.drawPixmap(rulerOrigin_, rulerDrawable_);

  if (options_.testFlag(TSliderOption::soShowFocus) && hasFocus_) {
    // The classic dotted focus rectangle, 2 pixels in from the edges; drawn here rather than
    // by the style, which may show focus only after keyboard navigation.
    painter.save();
    QPen dots(palette().windowText(), 0);
    dots.setDashPattern({1.0, 1.0});  // every other pixel
    painter.setPen(dots);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
    painter.restore();
  }

  if (options_.testFlag(TSliderOption::soShowPoints)) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().windowText());
    canvas_ = &painter;
    if (OnDrawPoints) {
      OnDrawPoints(this);
    } else {
      PaintTicks(increment_, 3, 4);
    }
    canvas_ = nullptr;
  }
}

void TSlider::PaintTicks(int step, int length, int endLength) {
  const std::int64_t span = TrackSpan();
  // Without travel every tick would fall on one pixel; without a step there is no spacing.
  if (canvas_ == nullptr || step <= 0 || span <= 0) return;
  const std::int64_t range = static_cast<std::int64_t>(maxValue_) - minValue_;

  // The smallest multiple of step whose ticks lie at least 3 pixels apart. The tick count only
  // changes at a few multiples, so the search jumps from one such multiple to the next.
  std::int64_t k = 1;
  for (;;) {
    const std::int64_t n = range / (step * k);
    const std::int64_t gap = n >= 1 ? (span - (n + 1)) / n : span;
    if (gap >= 3 || gap == span) break;
    k = range / (n * step) + 1;  // the first multiple that gives fewer ticks
  }
  const std::int64_t spacing = step * k;

  QPainter& painter = *canvas_;
  const QBrush brush = painter.brush();
  for (std::int64_t v = minValue_; v <= maxValue_; v += spacing) {
    const int tick = (v == minValue_ || v == maxValue_) ? endLength : length;
    const int q = PixelOfValue(static_cast<int>(v));
    if (Horizontal()) {
      painter.fillRect(QRect(q + thumb_->width() / 2, tickArea_.top(), 1, tick), brush);
    } else {
      painter.fillRect(QRect(tickArea_.left(), q + thumb_->height() / 2, tick, 1), brush);
    }
  }
}

}  // namespace sorvo::controls
