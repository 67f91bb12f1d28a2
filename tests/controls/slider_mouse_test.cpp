// Body presses with auto-repeat, thumb dragging and focus of the plain slider.
#include <gtest/gtest.h>

#include "controls/slider.h"
#include "controls/sliderthumb.h"
#include "slider_harness.h"

namespace sorvo::controls {
namespace {

using testing::EventLog;
using Harness = testing::SliderHarness<TSlider>;

// Drives a plain slider with pointer events sent through a shown window and compares what its
// handlers recorded. The fixture routes OnChange, the body's mouse events and OnStopTracking into
// separate lists, so a test can tell stepping, reporting and the end of a thumb press apart.
// Repeat steps come from explicit ticks, not from waiting. Tests that preset a value empty the
// change list afterwards, so that it holds only what the pointer caused.
struct MouseRecord {
  std::string what;
  Qt::MouseButton button;
  int x;
  int y;
  // Lets EXPECT_EQ compare whole vectors of records, so order, button and position are all
  // checked.
  bool operator==(const MouseRecord&) const = default;
};

class SliderMouse : public ::testing::Test {
 protected:
  SliderMouse() {
    bar.slider->clearFocus();  // the window gave it the focus as its first tab stop
    bar.slider->OnChange = [this](QObject* sender) {
      EXPECT_EQ(sender, bar.slider);
      // Read inside the handler, so the tests also show that the new value is already in place
      // when OnChange runs.
      values.push_back(bar.slider->Value());
    };
    bar.slider->OnStopTracking = log.Recorder("stop");
    bar.slider->OnMouseDown = [this](QObject*, Qt::MouseButton b, int x, int y) {
      mouse.push_back({"down", b, x, y});
    };
    bar.slider->OnMouseUp = [this](QObject*, Qt::MouseButton b, int x, int y) {
      mouse.push_back({"up", b, x, y});
    };
  }
  Harness bar;
  std::vector<int> values;  // Value at each OnChange
  std::vector<MouseRecord> mouse;
  EventLog log;
};

TEST_F(SliderMouse, BodyPressStepsAtOnceThenEveryTickUntilTheThumbCoversThePointer) {
  bar.slider->SetValue(50);
  values.clear();
  // At 50 the thumb starts at pixel 164, so this point is on its left and each step lowers the
  // value by the increment 10.
  const QPoint left(20, 12);
  bar.Press(left);
  EXPECT_EQ(values, (std::vector<int>{40}));
  EXPECT_TRUE(bar.slider->BodyHeld());
  EXPECT_TRUE(bar.slider->RepeatRunning());
  ASSERT_NE(bar.RepeatTimer(), nullptr);
  EXPECT_TRUE(bar.RepeatTimer()->isActive());
  EXPECT_EQ(bar.RepeatTimer()->interval(), 400);

  // The first four ticks go from 40 to 0. At 10 the thumb starts at 38, still right of the pointer
  // at 20, so one more step follows; the last two ticks find the pointer covered.
  for (int i = 0; i < 6; ++i) bar.Tick();
  // At 0 the thumb (6..15) lies under the pointer: the later ticks do nothing.
  EXPECT_EQ(values, (std::vector<int>{40, 30, 20, 10, 0}));
  // The timer runs on although nothing moves, because stepping may resume if the pointer leaves
  // the thumb while the button is held.
  EXPECT_TRUE(bar.RepeatTimer()->isActive());

  bar.Release(left);
  EXPECT_FALSE(bar.slider->BodyHeld());
  EXPECT_FALSE(bar.slider->RepeatRunning());
  EXPECT_FALSE(bar.RepeatTimer()->isActive());
  EXPECT_EQ(mouse, (std::vector<MouseRecord>{{"down", Qt::LeftButton, 20, 12},
                                             {"up", Qt::LeftButton, 20, 12}}));
  EXPECT_TRUE(log.names.empty());  // no OnStopTracking for the body
}

TEST_F(SliderMouse, StepsResumeWhenThePointerMovesOnPastTheThumb) {
  const QPoint right(296, 12);
  bar.Press(right);
  // The press gives 10 and eight ticks reach 90; the other four change nothing. At 80 the thumb
  // starts at 259 and is 9 wide, so 296 was still beyond it.
  for (int i = 0; i < 12; ++i) bar.Tick();
  // At 90 the thumb spans 290..299 and covers the pointer.
  EXPECT_EQ(bar.slider->Value(), 90);
  // The press fixed the direction as upward, so a pointer on the lower side does not turn the
  // steps round.
  bar.Move(QPoint(40, 12));  // behind the thumb: the other side, nothing
  bar.Tick();
  EXPECT_EQ(bar.slider->Value(), 90);
  bar.Move(QPoint(330, 12));
  bar.Tick();
  EXPECT_EQ(bar.slider->Value(), 100);
  bar.Release(QPoint(330, 12));
  EXPECT_EQ(values, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

TEST(SliderMouseColumn, PressInTheThumbsColumnRunsTheTimerWithoutStepping) {
  // The extra height leaves body below the thumb, which covers rows 6 to 22; row 30 would be
  // outside the usual 24 pixel bar.
  Harness tall(testing::kBarWidth, 40);
  tall.slider->SetValue(50);
  // Four pixels into the thumb's nine columns, so the pointer is neither before nor after it and
  // there is no direction to step in.
  const QPoint belowThumb(tall.slider->Thumb()->x() + 4, 30);
  tall.Press(belowThumb);
  EXPECT_TRUE(tall.slider->RepeatRunning());
  tall.Tick();
  tall.Tick();
  EXPECT_EQ(tall.slider->Value(), 50);
  tall.Release(belowThumb);
  EXPECT_FALSE(tall.slider->RepeatRunning());
}

TEST_F(SliderMouse, OtherButtonsAndDoubleClicksOnlyReportTheMouse) {
  bar.slider->SetValue(50);
  values.clear();
  bar.Press(QPoint(20, 12), Qt::RightButton);
  EXPECT_FALSE(bar.slider->BodyHeld());
  bar.Release(QPoint(20, 12), Qt::RightButton);

  // This sends a full click and then a second press that stays down, which is why a separate
  // release follows and the left button appears as two pairs in the record.
  bar.DoubleClick(QPoint(300, 12));  // the first click steps, the second press does not
  EXPECT_EQ(values, (std::vector<int>{60}));
  EXPECT_FALSE(bar.slider->BodyHeld());
  bar.Release(QPoint(300, 12));
  EXPECT_EQ(mouse, (std::vector<MouseRecord>{{"down", Qt::RightButton, 20, 12},
                                             {"up", Qt::RightButton, 20, 12},
                                             {"down", Qt::LeftButton, 300, 12},
                                             {"up", Qt::LeftButton, 300, 12},
                                             {"down", Qt::LeftButton, 300, 12},
                                             {"up", Qt::LeftButton, 300, 12}}));
}

TEST_F(SliderMouse, DisablingDuringABodyPressStopsTheRepeat) {
  bar.Press(QPoint(300, 12));
  ASSERT_TRUE(bar.slider->RepeatRunning());
  // The button is still down here, so the repeat has to end without a release; the harness lets go
  // of the button when it is destroyed.
  bar.slider->setEnabled(false);
  EXPECT_FALSE(bar.slider->RepeatRunning());
  EXPECT_FALSE(bar.RepeatTimer()->isActive());
}

TEST_F(SliderMouse, LeftDragMovesThumbAndValueAndStopsAtRelease) {
  // The grip is 4 pixels right of the thumb's left edge, and the drag keeps that offset: pointer x
  // 104 puts the edge at 100.
  const QPoint grip = bar.OnThumb(4, 8);
  bar.Press(grip);
  EXPECT_TRUE(bar.slider->ThumbHeld());
  EXPECT_TRUE(bar.slider->Thumb()->Pressed());
  EXPECT_TRUE(bar.slider->HasFocus());

  bar.Move(QPoint(100 + 4, 8));  // thumb's left edge to 100
  EXPECT_EQ(bar.slider->Thumb()->x(), 100);
  EXPECT_EQ(bar.slider->Value(), 30);  // (100 - 6) * 100 / 316 = 29.7
  bar.Move(QPoint(450, 40));           // far outside the control: still dragging, clamped
  EXPECT_EQ(bar.slider->Thumb()->x(), 322);
  EXPECT_EQ(bar.slider->Value(), 100);
  // The release is outside the control too, yet it must reach the thumb, which still has the
  // pointer grabbed from the press.
  bar.Release(QPoint(450, 40));

  EXPECT_FALSE(bar.slider->ThumbHeld());
  EXPECT_FALSE(bar.slider->Thumb()->Pressed());
  // One entry for each move; neither the press nor the release changes the value.
  EXPECT_EQ(values, (std::vector<int>{30, 100}));
  EXPECT_EQ(log.names, (std::vector<std::string>{"stop"}));
  EXPECT_TRUE(mouse.empty());  // the thumb's presses are not the body's
}

TEST_F(SliderMouse, DragWithoutSmoothSnapsTheThumb) {
  bar.slider->SetOptions(TSliderOption::soShowPoints);
  // Gripped at the left edge, so the pointer's x is the thumb's x with no offset to subtract.
  bar.Press(bar.OnThumb(0, 8));
  bar.Move(QPoint(90, 8));  // value 26.6 -> 27, snapped down to 20 at pixel 69
  // 20 maps to 6 + 63.2, rounded to 69. The thumb goes to the snapped value's pixel instead of
  // staying under the pointer at 90.
  EXPECT_EQ(bar.slider->Thumb()->x(), 69);
  EXPECT_EQ(bar.slider->Value(), 20);
  bar.Release(QPoint(90, 8));
}

TEST_F(SliderMouse, RightPressOnTheThumbTakesFocusButDoesNotDrag) {
  bar.slider->SetValue(50);
  values.clear();
  const QPoint grip = bar.OnThumb();
  bar.Press(grip, Qt::RightButton);
  EXPECT_TRUE(bar.slider->HasFocus());
  EXPECT_FALSE(bar.slider->ThumbHeld());
  EXPECT_FALSE(bar.slider->Thumb()->Pressed());
  // In a drag, 60 pixels would be worth about 19 units, so an unchanged 50 shows that none was
  // started.
  bar.Move(grip + QPoint(60, 0));
  EXPECT_EQ(bar.slider->Value(), 50);
  bar.Release(grip + QPoint(60, 0), Qt::RightButton);
  // OnStopTracking fires even though nothing was dragged, so a handler cannot take it as proof
  // that the value moved.
  EXPECT_EQ(log.names, (std::vector<std::string>{"stop"}));
  EXPECT_TRUE(values.empty());
}

TEST_F(SliderMouse, FocusFollowsTheInputFocus) {
  // The fixture cleared the focus the window had given, so any focus seen later comes from the
  // presses.
  EXPECT_FALSE(bar.slider->HasFocus());
  bar.Press(QPoint(20, 12), Qt::RightButton);  // a right press on the body leaves focus alone
  bar.Release(QPoint(20, 12), Qt::RightButton);
  EXPECT_FALSE(bar.slider->HasFocus());
  bar.Press(QPoint(20, 12));
  bar.Release(QPoint(20, 12));
  EXPECT_TRUE(bar.slider->HasFocus());
  bar.slider->clearFocus();
  EXPECT_FALSE(bar.slider->HasFocus());
}

}  // namespace
}  // namespace sorvo::controls
