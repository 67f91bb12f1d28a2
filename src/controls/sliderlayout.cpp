// TSlider: composing the ruler, placing ruler and thumb, and the mappings between values and
// pixels.
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/slider.h"
#include "controls/sliderthumb.h"

namespace sorvo::controls {

namespace {

// Nearest whole number, an exact half going to the even neighbour.
std::int64_t RoundHalfEven(double x) {
  // Taking the floor first keeps the fraction from 0 up to 1 for negative numbers too: 2.5 gives
  // 2, 3.5 gives 4 and -1.5 gives -2.
  const double lower = std::floor(x);
  const double fraction = x - lower;
  double result = lower;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) result = lower + 1.0;
  // Converting a double outside the 64-bit range is undefined, so the result is held just inside
  // it.
  constexpr double kLimit = 9.0e18;
  return static_cast<std::int64_t>(std::clamp(result, -kLimit, kLimit));
}

int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

const QImage& TSlider::CurrentRuler() const {
  return images_.at(static_cast<std::size_t>(Horizontal() ? SliderImageIndex::ImageHRuler
                                                          : SliderImageIndex::ImageVRuler));
}

// Length of the ruler picture itself, before ComposeRuler stretches it to the control; TrackSpan
// works with the stretched one.
int TSlider::RulerLength() const {
  return Horizontal() ? CurrentRuler().width() : CurrentRuler().height();
}

// The thumb's travel in pixels. It depends on rulerImage_, so ComposeRuler must have run for the
// present size, and it is negative when the thumb is longer than the ruler, which callers have to
// allow for.
int TSlider::TrackSpan() const {
  return Horizontal() ? rulerImage_.width() - thumb_->width()
                      : rulerImage_.height() - thumb_->height();
}

// Scales the distance from the minimum to the travel: with a range of 0 to 20 and a span of 100,
// value 5 lies 25 pixels along. Horizontally that is counted from the left margin, vertically from
// the bottom, so larger values stand higher. An empty range gives the start.
int TSlider::PixelOfValue(int value) const {
  const std::int64_t range = static_cast<std::int64_t>(maxValue_) - minValue_;
  // A control too small for its thumb keeps the thumb at the start.
  const std::int64_t span = std::max(TrackSpan(), 0);
  std::int64_t r = 0;
  if (range > 0) {
    const std::int64_t product = span * (static_cast<std::int64_t>(value) - minValue_);
    r = RoundHalfEven(static_cast<double>(product) / static_cast<double>(range));
  }
  if (Horizontal()) return ClampToInt(r + kMargin);
  return ClampToInt(static_cast<std::int64_t>(height()) - r - thumb_->height() - kMargin);
}

int TSlider::ValueOfPixel(int pixel) const {
  std::int64_t p = pixel;
  // Mirrors a vertical position so that it grows from the bottom like the value; this undoes the
  // last line of PixelOfValue, and one formula then serves both directions.
  if (!Horizontal()) p = static_cast<std::int64_t>(height()) - p - thumb_->height();
  const std::int64_t range = static_cast<std::int64_t>(maxValue_) - minValue_;
  const int span = TrackSpan();
  std::int64_t y = 0;
  if (span > 0) {
    y = RoundHalfEven(static_cast<double>((p - kMargin) * range) / static_cast<double>(span));
  }
  // Without soSmooth the distance from the minimum is cut down to whole increments: 14 with
  // Increment 5 becomes 10.
  if (!options_.testFlag(TSliderOption::soSmooth)) y = (y / increment_) * increment_;
  return ClampToInt(y + minValue_);
}

// Moves the thumb within its track, and takes the value from the new place while the thumb is
// held. Without a held thumb the value does not change here and no notification is sent.
void TSlider::PlaceThumb(int pixel) {
  const int old = value_;
  const int last = kMargin + std::max(TrackSpan(), 0);
  int p = pixel;
  if (p < kMargin) {
    p = kMargin;
  } else if (p > last) {
    p = last;
  }
  // Snaps the thumb to the pixel of a stepped value. With a range of 0 to 20, Increment 5 and a
  // span of 100, a point 68 pixels past the margin reads as 14, is cut to 10, and puts the thumb
  // at 50 past the margin.
  if (!options_.testFlag(TSliderOption::soSmooth)) p = PixelOfValue(ValueOfPixel(p));
  if (Horizontal()) {
    thumb_->move(p, thumb_->y());
  } else {
    thumb_->move(thumb_->x(), p);
  }
  if (thumbHeld_) {
    value_ = ValueOfPixel(p);
    if (value_ != old) NotifyChange();
  }
}

// Looks at the coordinate along the axis alone. Both ends of the thumb count as on it: at x 40
// with width 11, 39 is StepDown, 40 to 51 are StepNone and 52 is StepUp. Vertically the senses
// swap, as larger values lie above.
SliderStep TSlider::SideOfThumb(int x, int y) const {
  if (Horizontal()) {
    if (x < thumb_->x()) return SliderStep::StepDown;
    if (x > thumb_->x() + thumb_->width()) return SliderStep::StepUp;
  } else {
    if (y < thumb_->y()) return SliderStep::StepUp;
    if (y > thumb_->y() + thumb_->height()) return SliderStep::StepDown;
  }
  return SliderStep::StepNone;
}

void TSlider::ApplyStep(SliderStep step) {
  // Steps land on multiples of Increment counted from 0; division truncates towards zero.
  const std::int64_t base = static_cast<std::int64_t>(value_) / increment_ * increment_;
  switch (step) {
    case SliderStep::StepToMin:
      SetValue(minValue_);
      break;
    case SliderStep::StepToMax:
      SetValue(maxValue_);
      break;
    case SliderStep::StepUp:
      SetValue(ClampToInt(base + increment_));
      break;
    case SliderStep::StepDown:
      SetValue(ClampToInt(base - increment_));
      break;
    case SliderStep::StepNone:
      break;
  }
}

// Builds a ruler as long as the control allows from the picture: its two ends once, its middle
// repeated between them. The result goes to rulerImage_, which TrackSpan measures, and to
// rulerDrawable_ for painting.
void TSlider::ComposeRuler() {
  const QImage& tile = CurrentRuler();
  const bool horizontal = Horizontal();
  const int tileLength = horizontal ? tile.width() : tile.height();
  const int target = std::max(0, (horizontal ? width() : height()) - 2 * kMargin);  // t
  // A user picture may bring real transparency besides the transparent colour; keep it.
  const bool alpha = tile.hasAlphaChannel();
  QImage ruler(horizontal ? QSize(target, tile.height()) : QSize(tile.width(), target),
               alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (alpha) {
    ruler.fill(Qt::transparent);
  } else {
    // Parts that no copy covers keep the transparent colour, which TransparentPixmap then makes
    // see-through.
    ruler.fill(kTransparentRgb);
  }

  // An end size that leaves no middle piece: the whole picture is repeated instead.
  const int edge = tileLength - 2 * edgeSize_ > 0 ? edgeSize_ : 0;
  const int middle = tileLength - 2 * edge;  // m
  // A control with no room inside its margins gives a null image, on which no painter can be
  // opened.
  if (!ruler.isNull() && middle > 0) {
    QPainter painter(&ruler);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Copies length pixels of the tile from offset `from` to offset `to` along the axis.
    const auto copy = [&](int from, int length, int to) {
      const QRect source =
          horizontal ? QRect(from, 0, length, tile.height()) : QRect(0, from, tile.width(), length);
      const QPoint at = horizontal ? QPoint(to, 0) : QPoint(0, to);
      painter.drawImage(at, tile, source);
    };
    const int inner = target - 2 * edge;  // c
    const int n = inner / middle;
    const int rest = inner % middle;
    if (n >= 0) {
      // For a tile of 20 with ends of 2, the middle is 16; a target of 54 leaves 50 inside, so n
      // is 3 and rest 2. The first copy fills 0 to 17, the loop adds middles at 18 and 34, and the
      // last copy puts 4 pixels at 50.
      copy(0, tileLength - edge, 0);
      for (int i = 1; i < n; ++i) copy(edge, middle, edge + i * middle);
      // The partial piece is taken from the end of the middle, so that it runs on into the closing
      // end as it does in the picture. When n is 0 the first copy stands alone, cut off at the
      // image's edge.
      if (n > 0) copy(edge + middle - rest, edge + rest, edge + n * middle);
    }
  }
  rulerImage_ = ruler;
  rulerDrawable_ = TransparentPixmap(rulerImage_);
}

void TSlider::PlaceElements() {
  const int remembered = value_;
  // Comes before any placing, because the positions below and the mapping of values to pixels use
  // the new ruler's size.
  ComposeRuler();
  const int rulerWidth = rulerImage_.width();
  const int rulerHeight = rulerImage_.height();
  const int thumbWidth = thumb_->width();
  const int thumbHeight = thumb_->height();
  if (Horizontal()) {
    // Across the axis the thinner of ruler and thumb is centred on the thicker. A thumb 21 high
    // over a ruler of 9 puts the ruler (21 - 9) / 2 = 6 below the margin, and the ticks start at
    // 21 + 7 = 28.
    if (rulerHeight < thumbHeight) {
      thumb_->move(kMargin, kMargin);
      rulerOrigin_ = QPoint(kMargin, (thumbHeight - rulerHeight) / 2 + kMargin);
      tickArea_ = QRect(QPoint(rulerOrigin_.x(), thumbHeight + 7),
                        QSize(rulerWidth, height() - 1 - (thumbHeight + 7)));
    } else {
      thumb_->move(kMargin, (rulerHeight - thumbHeight) / 2 + kMargin);
      rulerOrigin_ = QPoint(kMargin, kMargin);
      tickArea_ = QRect(QPoint(kMargin, rulerHeight + 7),
                        QSize(rulerWidth, height() - 1 - (rulerHeight + 7)));
    }
  } else {
    if (rulerWidth < thumbWidth) {
      thumb_->move(kMargin, kMargin);
      rulerOrigin_ = QPoint((thumbWidth - rulerWidth) / 2 + kMargin, kMargin);
      tickArea_ = QRect(QPoint(thumbWidth + 7, rulerOrigin_.y()),
                        QSize(width() - 1 - (thumbWidth + 7), rulerHeight));
    } else {
      thumb_->move((rulerWidth - thumbWidth) / 2 + kMargin, kMargin);
      rulerOrigin_ = QPoint(kMargin, kMargin);
      tickArea_ = QRect(QPoint(rulerWidth + 7, kMargin),
                        QSize(width() - 1 - (rulerWidth + 7), rulerHeight));
    }
  }
  // The moves above put the thumb at the start of its axis, whatever the value; the remembered
  // value is assigned once the geometry is settled.
  AssignValue(remembered);
}

void TSlider::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // LoadDescription sets loading_ while it changes properties one by one, and a layout in between
  // would mix old and new ones.
  if (loading_) return;
  PlaceElements();
  update();
}

}  // namespace sorvo::controls
