// Property setters and their guards, steps, snapping and the keyboard.
#include <gtest/gtest.h>

#include <QTest>

#include "controls/slider.h"
#include "controls/sliderthumb.h"
#include "slider_harness.h"

namespace sorvo::controls {
namespace {

using testing::EventLog;
using testing::kBarHeight;
using testing::kBarWidth;

// Runs the slider without a window manager's help: each test calls setters, pixel conversions or
// key events on a slider placed in a bar of fixed size, then reads back value, thumb position and
// recorded notifications. The recorder is attached in the constructor body, once the members
// exist, so a test sees the changes it makes itself.
class SliderValues : public ::testing::Test {
 protected:
  SliderValues() { slider.OnChange = log.Recorder("change"); }
  testing::PlacedSlider<> placed{kBarWidth, kBarHeight};
  // Bound from placed, so it must stay declared after it; members are initialised in declaration
  // order.
  TSlider& slider = *placed.slider;
  EventLog log;
};

TEST_F(SliderValues, DefaultsOfTheConstructor) {
  // A slider of its own, because the fixture's one has already been placed in the bar.
  TSlider fresh;
  EXPECT_EQ(fresh.size(), QSize(140, 40));
  EXPECT_EQ(fresh.MinValue(), 0);
  EXPECT_EQ(fresh.MaxValue(), 100);
  EXPECT_EQ(fresh.Increment(), 10);
  EXPECT_EQ(fresh.Value(), 0);
  EXPECT_EQ(fresh.EdgeSize(), 2);
  EXPECT_EQ(fresh.NumThumbStates(), 2);
  EXPECT_EQ(fresh.Orientation(), TSliderOrientation::soHorizontal);
  EXPECT_EQ(fresh.Options(),
            TSliderOption::soShowFocus | TSliderOption::soShowPoints | TSliderOption::soSmooth);
  EXPECT_EQ(fresh.UserImages(), 0);
  // Masked with TabFocus, so a policy that also accepts clicks or the wheel passes too.
  EXPECT_EQ(fresh.focusPolicy() & Qt::TabFocus, Qt::TabFocus);
}

TEST_F(SliderValues, ValueIsClampedAndNotifiesOnlyRealChanges) {
  // Clamped to 100. The thumb's travel is 325 less its width of 9, which is 316 pixels, and it
  // starts at 6, so the maximum lies at 6 + 316 = 322.
  slider.SetValue(150);
  EXPECT_EQ(slider.Value(), 100);
  EXPECT_EQ(slider.Thumb()->x(), 322);
  slider.SetValue(120);  // clamps to the same value: no notification
  slider.SetValue(-5);
  EXPECT_EQ(slider.Value(), 0);
  slider.SetValue(0);
  // Two entries for five calls: 0 to 100 and 100 to 0. The value is clamped before it is compared
  // with the current one, so 120 at the maximum counts as no change.
  EXPECT_EQ(log.names, (std::vector<std::string>{"change", "change"}));
}

// A bound that would bring the two closer than one increment is refused outright, not clamped, and
// the old bound stays. Exactly one increment is allowed: with minimum 0 and increment 10, a
// maximum of 5 is refused and 10 is taken.
TEST_F(SliderValues, RangeSettersKeepAtLeastOneIncrementApart) {
  slider.SetMaxValue(5);  // below MinValue + Increment
  EXPECT_EQ(slider.MaxValue(), 100);
  slider.SetMaxValue(10);
  EXPECT_EQ(slider.MaxValue(), 10);
  slider.SetMinValue(1);  // above MaxValue - Increment
  EXPECT_EQ(slider.MinValue(), 0);
  slider.SetMinValue(-20);
  EXPECT_EQ(slider.MinValue(), -20);
  slider.SetMinValue(0);
  EXPECT_EQ(slider.MinValue(), 0);

  // Zero and negative increments are refused and leave 10 in place.
  slider.SetIncrement(0);
  slider.SetIncrement(-3);
  EXPECT_EQ(slider.Increment(), 10);
  slider.SetIncrement(4);
  EXPECT_EQ(slider.Increment(), 4);
  // Extreme bounds are compared without overflow.
  slider.SetMinValue(std::numeric_limits<int>::min());
  EXPECT_EQ(slider.MinValue(), std::numeric_limits<int>::min());
  slider.SetMaxValue(std::numeric_limits<int>::max());
  slider.SetValue(std::numeric_limits<int>::max());
  EXPECT_EQ(slider.Thumb()->x(), 322);
  // The range now spans 2^32 - 1, more than an int holds. Zero lies 2^31 above the minimum, which
  // is half of the range, so it maps to half of the 316 pixels, 158, plus the start at 6.
  EXPECT_EQ(slider.PixelOfValue(0), 6 + 158);
}

// The thumb is placed when a value is really set, not when a bound moves. After the maximum goes
// from 100 to 200, the thumb for 50 stays at the middle, although 50 is now a quarter of the
// range.
TEST_F(SliderValues, ChangingTheRangeLeavesTheThumbUntilTheNextValue) {
  slider.SetValue(50);
  ASSERT_EQ(slider.Thumb()->x(), 6 + 158);
  // Drops the notification of the first SetValue, so the count at the end covers the two later
  // changes alone.
  log.names.clear();
  slider.SetMaxValue(200);
  EXPECT_EQ(slider.Thumb()->x(), 6 + 158);
  EXPECT_EQ(slider.Value(), 50);
  slider.SetValue(50);  // the same value: nothing happens
  EXPECT_EQ(slider.Thumb()->x(), 6 + 158);
  // 100 of 200 is again the middle, 100 * 316 / 200 = 158, so the value changes and is notified
  // while the thumb keeps its pixel.
  slider.SetValue(100);
  EXPECT_EQ(slider.Thumb()->x(), 6 + 158);
  slider.SetValue(200);
  EXPECT_EQ(slider.Thumb()->x(), 322);
  EXPECT_EQ(log.names.size(), 2u);
}

// The edges are cut from both ends of the ruler tile, so twice the edge must stay below the tile's
// 10 pixels: 4 gives 8 and is accepted. Negative sizes are refused, zero is valid, and a refused
// call keeps the previous size.
TEST_F(SliderValues, EdgeSizeMustLeaveAMiddlePiece) {
  slider.SetEdgeSize(5);  // twice 5 is not less than the ruler tile's 10
  EXPECT_EQ(slider.EdgeSize(), 2);
  slider.SetEdgeSize(-1);
  EXPECT_EQ(slider.EdgeSize(), 2);
  slider.SetEdgeSize(4);
  EXPECT_EQ(slider.EdgeSize(), 4);
  slider.SetEdgeSize(0);
  EXPECT_EQ(slider.EdgeSize(), 0);
}

// The thumb picture holds its states side by side, so the thumb's width is the picture's width
// divided by their number: 18 for one state, 9 for two. A count of 3 is refused and leaves the
// earlier one.
TEST_F(SliderValues, OneThumbStateShowsTheWholePicture) {
  slider.SetNumThumbStates(1);
  EXPECT_EQ(slider.NumThumbStates(), 1);
  EXPECT_EQ(slider.Thumb()->size(), QSize(18, 17));
  slider.SetNumThumbStates(3);
  EXPECT_EQ(slider.NumThumbStates(), 1);
  slider.SetNumThumbStates(2);
  EXPECT_EQ(slider.Thumb()->size(), QSize(9, 17));
}

// UserImages is a bit set of the pictures supplied from outside: 0x01 for the horizontal thumb and
// 0x04 for the vertical one. A null image clears its bit and brings the built-in picture back.
TEST_F(SliderValues, PicturesAreTheUsersUntilCleared) {
  QImage thumb(20, 11, QImage::Format_RGB32);
  thumb.fill(Qt::red);
  slider.SetImageHThumb(thumb);
  EXPECT_EQ(slider.UserImages(), 0x01);
  // Two states share the 20 pixels, so the thumb is 10 wide, and the travel shrinks by the same
  // pixel, from 316 to 315.
  EXPECT_EQ(slider.Thumb()->size(), QSize(10, 11));
  EXPECT_EQ(slider.TrackSpan(), 325 - 10);

  QImage vertical(30, 7, QImage::Format_RGB32);
  vertical.fill(Qt::blue);
  slider.SetImageVThumb(vertical);  // not the current orientation's thumb
  EXPECT_EQ(slider.UserImages(), 0x05);
  EXPECT_EQ(slider.Thumb()->size(), QSize(10, 11));
  // The vertical picture was stored earlier without effect on the thumb; turning the slider puts
  // it to use, 30 / 2 = 15 wide.
  slider.SetOrientation(TSliderOrientation::soVertical);
  EXPECT_EQ(slider.Thumb()->size(), QSize(15, 7));

  slider.SetImageVThumb(QImage());
  EXPECT_EQ(slider.UserImages(), 0x01);
  EXPECT_EQ(slider.Thumb()->size(), QSize(17, 9));
  EXPECT_EQ(slider.ImageVThumb().size(), QSize(34, 9));
}

// Without soSmooth the thumb's position and the values read from pixels snap to the grid, but a
// value set by code is kept as given. The grid of the thumb starts at the minimum, unlike that of
// the keyboard steps.
TEST_F(SliderValues, WithoutSmoothTheThumbSnapsFromTheMinimum) {
  slider.SetOptions({});
  slider.SetMinValue(5);
  slider.SetMaxValue(105);
  // Pixel 123 is value 37; snapped down to 35 (a multiple of 10 from 5) at pixel 101.
  EXPECT_EQ(slider.ValueOfPixel(123), 35);
  slider.SetValue(42);
  EXPECT_EQ(slider.Value(), 42);
  // Value 42 is drawn at 35, the last grid point not above it: 5 + 3 * 10.
  EXPECT_EQ(slider.Thumb()->x(), slider.PixelOfValue(35));
  // Keyboard steps count multiples of the increment from 0.
  slider.ApplyStep(SliderStep::StepUp);
  EXPECT_EQ(slider.Value(), 50);
  slider.ApplyStep(SliderStep::StepDown);
  EXPECT_EQ(slider.Value(), 40);
}

struct StepCase {
  int from;
  SliderStep step;
  int expected;
};

// The expected values follow the quotient of value and increment, truncated towards zero and then
// moved by one. So 15 down gives (1 - 1) * 10 = 0, not 10, and -15 up gives (-1 + 1) * 10 = 0. The
// result is clamped to the range, which is why 100 up stays at 100.
TEST_F(SliderValues, ApplyStepTable) {
  // Makes room for the negative cases; with the default minimum of 0 they would be clamped before
  // the step.
  slider.SetMinValue(-100);
  const StepCase cases[] = {
      {15, SliderStep::StepDown, 0},    {15, SliderStep::StepUp, 20},
      {20, SliderStep::StepUp, 30},     {20, SliderStep::StepDown, 10},
      {-15, SliderStep::StepDown, -20}, {-15, SliderStep::StepUp, 0},
      {95, SliderStep::StepUp, 100},    {-95, SliderStep::StepDown, -100},
      {100, SliderStep::StepUp, 100},   {37, SliderStep::StepToMin, -100},
      {37, SliderStep::StepToMax, 100}, {37, SliderStep::StepNone, 37},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " step " << static_cast<int>(c.step));
    // Each case starts from its own value, so none depends on the result of the one before.
    slider.SetValue(c.from);
    slider.ApplyStep(c.step);
    EXPECT_EQ(slider.Value(), c.expected);
  }
}

struct KeyCase {
  TSliderOrientation orientation;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int expected;  // from 50
};

// Left and Right work on a horizontal slider, Up and Down on a vertical one, Home and End on both.
// An expected 50 means that the key did nothing. The keypad modifier does not block a step, since
// it merely tells where the key sits.
TEST_F(SliderValues, KeysStepOnlyWithoutShiftCtrlOrAlt) {
  const auto h = TSliderOrientation::soHorizontal;
  const auto v = TSliderOrientation::soVertical;
  const KeyCase cases[] = {
      {h, Qt::Key_Left, {}, 40},
      {h, Qt::Key_Right, {}, 60},
      {h, Qt::Key_Up, {}, 50},
      {h, Qt::Key_Down, {}, 50},
      {h, Qt::Key_Home, {}, 0},
      {h, Qt::Key_End, {}, 100},
      {v, Qt::Key_Up, {}, 60},
      {v, Qt::Key_Down, {}, 40},
      {v, Qt::Key_Left, {}, 50},
      {v, Qt::Key_Home, {}, 0},
      {h, Qt::Key_Home, Qt::ShiftModifier, 50},
      {h, Qt::Key_End, Qt::ShiftModifier, 50},
      {h, Qt::Key_Right, Qt::ControlModifier, 50},
      {v, Qt::Key_Up, Qt::AltModifier, 50},
      {h, Qt::Key_Right, Qt::KeypadModifier, 60},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key << " modifiers " << c.modifiers.toInt());
    slider.SetOrientation(c.orientation);
    slider.SetValue(50);
    // A click is a press and a release; the result of 60 from 50 shows that the pair makes one
    // step, not two.
    QTest::keyClick(&slider, c.key, c.modifiers);
    EXPECT_EQ(slider.Value(), c.expected);
  }
}

// The events are built and sent by hand because their accepted flag is read afterwards. A Qt event
// starts out accepted, so the letter has to be ignored explicitly during handling; an ignored key
// goes on to the parent widget.
TEST_F(SliderValues, StepKeysAreUsedUpOthersTravelOn) {
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(&slider, &right);
  EXPECT_TRUE(right.isAccepted());
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(&slider, &letter);
  EXPECT_FALSE(letter.isAccepted());
}

}  // namespace
}  // namespace sorvo::controls
