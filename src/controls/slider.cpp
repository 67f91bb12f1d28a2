// TSlider: construction and the published properties.
#include "controls/slider.h"

#include <QAccessible>
#include <QTimer>

#include "controls/slideraccessible.h"
#include "controls/sliderthumb.h"

namespace sorvo::controls {

namespace {

constexpr int kInitialWidth = 140;
constexpr int kInitialHeight = 40;

// The picture's index is its bit number: index 2 gives 4.
std::uint8_t BitOf(SliderImageIndex index) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(index));
}

}  // namespace

TSlider::TSlider(QWidget* parent)
    : QWidget(parent),
      options_(TSliderOption::soShowFocus | TSliderOption::soShowPoints | TSliderOption::soSmooth) {
  InstallSliderAccessible();
  resize(kInitialWidth, kInitialHeight);
  setFocusPolicy(Qt::TabFocus);  // a tab stop; a left press takes the focus itself

  // The slider owns the timer as its parent; nothing starts it here.
  repeatTimer_ = new QTimer(this);
  repeatTimer_->setObjectName(QStringLiteral("AutoRepeatTimer"));
  repeatTimer_->setInterval(kRepeatIntervalMs);
  connect(repeatTimer_, &QTimer::timeout, this, [this] { AutoRepeatStep(); });

  thumb_ = new TSliderThumb(this);
  thumb_->OnMouseDown = [this](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                               int x, int y) { ThumbPressed(sender, button, shift, x, y); };
  thumb_->OnMouseMove = [this](QObject* sender, Qt::KeyboardModifiers shift, int x, int y) {
    ThumbDragged(sender, shift, x, y);
  };
  thumb_->OnMouseUp = [this](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                             int x, int y) { ThumbReleased(sender, button, shift, x, y); };

  // Null images fill every slot with its built-in picture. This needs thumb_, which receives the
  // one for the current orientation, and constructing_ still true, so that layout waits until all
  // slots are filled.
  for (int i = 0; i < kSliderImageCount; ++i) SetImage(static_cast<SliderImageIndex>(i), {});
  constructing_ = false;
  PlaceElements();
}

TSlider::~TSlider() = default;

QImage TSlider::Image(SliderImageIndex index) const {
  return images_.at(static_cast<std::size_t>(index));
}

void TSlider::SetImage(SliderImageIndex index, const QImage& image) {
  QImage& slot = images_.at(static_cast<std::size_t>(index));
  if (image.isNull()) {
    slot = DefaultSliderImage(index);
    // Only this picture's bit is cleared; the other pictures keep their user marks.
    userImages_ &= static_cast<std::uint8_t>(~BitOf(index));
  } else {
    slot = image;
    userImages_ |= BitOf(index);
  }
  // The thumb shows one picture at a time; the one for the other orientation is just stored until
  // SetOrientation fetches it.
  const SliderImageIndex currentThumb =
      Horizontal() ? SliderImageIndex::ImageHThumb : SliderImageIndex::ImageVThumb;
  if (index == currentThumb) thumb_->SetImage(slot);
  if (!constructing_) {
    PlaceElements();
    update();
  }
}

void TSlider::SetEdgeSize(int edgeSize) {
  if (edgeSize == edgeSize_) return;
  // A negative end piece would make the middle piece longer than the picture.
  if (edgeSize < 0 || 2 * static_cast<std::int64_t>(edgeSize) >= RulerLength()) return;
  edgeSize_ = edgeSize;
  PlaceElements();
  update();
}

int TSlider::NumThumbStates() const {
  return thumb_->StateCount();
}

void TSlider::SetNumThumbStates(int count) {
  thumb_->SetStateCount(count);
}

void TSlider::SetOrientation(TSliderOrientation orientation) {
  if (orientation == orientation_) return;
  orientation_ = orientation;
  thumb_->SetImage(
      Image(Horizontal() ? SliderImageIndex::ImageHThumb : SliderImageIndex::ImageVThumb));
  PlaceElements();
  update();
}

void TSlider::SetOptions(TSliderOptions options) {
  if (options == options_) return;
  options_ = options;
  update();
}

void TSlider::SetIncrement(int increment) {
  if (increment == increment_ || increment <= 0) return;
  increment_ = increment;
  // The value itself stays as it is (assigning it again changes nothing); ticks follow.
  update();
}

void TSlider::SetMinValue(int value) {
  if (value == minValue_) return;
  // With the initial maximum of 100 and increment of 10, 90 is accepted and 91 refused. The 64-bit
  // difference can't wrap for a maximum near the lowest int.
  if (static_cast<std::int64_t>(value) > static_cast<std::int64_t>(maxValue_) - increment_) return;
  minValue_ = value;
  if (options_.testFlag(TSliderOption::soShowPoints)) update();
}

void TSlider::SetMaxValue(int value) {
  if (value == maxValue_) return;
  // The mirror of the minimum's test: from a minimum of 0 and an increment of 10, 10 passes and 9
  // is refused.
  if (static_cast<std::int64_t>(value) < static_cast<std::int64_t>(minValue_) + increment_) return;
  maxValue_ = value;
  if (options_.testFlag(TSliderOption::soShowPoints)) update();
}

// Only the unclamped value is compared: at a maximum of 100, asking for 150 gets past this test,
// is clamped to 100 and places the thumb again, but reports no change.
void TSlider::SetValue(int value) {
  if (value == value_) return;
  AssignValue(value);
}

void TSlider::AssignValue(int value) {
  // Taken before anything moves, because PlaceThumb may itself change value_ while the thumb is
  // held; the comparison at the end then covers both the assignment and that adjustment, with one
  // notification at most from here.
  const int old = value_;
  if (value > maxValue_) value = maxValue_;
  if (value < minValue_) value = minValue_;
  value_ = value;
  PlaceThumb(PixelOfValue(value_));
  if (value_ != old) NotifyChange();
}

void TSlider::NotifyChange() {
  // Told only while assistive technology listens; otherwise Qt does nothing with it.
  if (QAccessible::isActive()) {
    QAccessibleValueChangeEvent event(this, value_);
    QAccessible::updateAccessibility(&event);
  }
  // Runs last, with value_ and the thumb already updated, so a handler that reads the slider sees
  // the new state. An empty handler is skipped because calling it would throw.
  if (OnChange) OnChange(this);
}

}  // namespace sorvo::controls
