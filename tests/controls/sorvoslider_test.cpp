// The tracking events of the position bar's slider.
#include <gtest/gtest.h>

#include "controls/sliderthumb.h"
#include "controls/sorvoslider.h"
#include "slider_harness.h"

namespace sorvo::controls {
namespace {

using testing::EventLog;
using Harness = testing::SliderHarness<TsorvoSlider>;

// Records the order of change and tracking notifications while the harness plays presses, moves
// and releases on the slider. The start and stop handlers also note whether the thumb looks
// pressed at that moment, so one list of names checks both the sequence and the thumb's state.
// Increment and value are set before the change recorder is attached, which keeps the setup out of
// the list.
class TrackingSlider : public ::testing::Test {
 protected:
  TrackingSlider() {
    TsorvoSlider& s = *bar.slider;
    s.SetIncrement(1);
    s.SetValue(50);
    s.OnChange = log.Recorder("change");
    s.OnStartTracking = [this](QObject* sender) {
      EXPECT_EQ(sender, bar.slider);
      // The thumb already shows its pressed state when a left drag starts.
      log.names.push_back(bar.slider->Thumb()->Pressed() ? "start(pressed)" : "start");
    };
    s.OnTracking = log.Recorder("tracking");
    s.OnStopTracking = [this](QObject*) {
      log.names.push_back(bar.slider->Thumb()->Pressed() ? "stop(pressed)" : "stop");
      EXPECT_TRUE(bar.slider->Tracking());  // cleared only after the event
    };
  }
  Harness bar;
  EventLog log;
};

// Each move during a drag reports tracking, even when the value stays the same, and a change is
// reported before the tracking of its move. At the stop event the thumb is no longer pressed,
// though Tracking still holds.
TEST_F(TrackingSlider, LeftDragSequence) {
  const QPoint grip = bar.OnThumb();
  bar.Press(grip);
  EXPECT_TRUE(bar.slider->Tracking());
  bar.Move(grip + QPoint(20, 0));
  bar.Move(grip + QPoint(20, 3));  // no change of value
  bar.Release(grip + QPoint(20, 3));
  EXPECT_FALSE(bar.slider->Tracking());
  EXPECT_EQ(log.names,
            (std::vector<std::string>{"start(pressed)", "change", "tracking", "tracking", "stop"}));
}

// Moving back to the grip restores both value and pixel exactly, so a drag gathers no rounding
// drift. The return is a change in its own right and is notified again.
TEST_F(TrackingSlider, DragReturningToItsStart) {
  const QPoint grip = bar.OnThumb();
  const int startX = bar.slider->Thumb()->x();
  bar.Press(grip);
  bar.Move(grip + QPoint(10, 0));
  bar.Move(grip);
  bar.Move(grip + QPoint(0, 2));
  bar.Release(grip + QPoint(0, 2));
  EXPECT_EQ(bar.slider->Value(), 50);
  EXPECT_EQ(bar.slider->Thumb()->x(), startX);
  EXPECT_EQ(log.names, (std::vector<std::string>{"start(pressed)", "change", "tracking", "change",
                                                 "tracking", "tracking", "stop"}));
}

// The right button runs the same start, tracking and stop events, but the thumb never shows its
// pressed state and a move of 40 pixels leaves the value alone.
TEST_F(TrackingSlider, RightClickOnTheThumbTracksWithoutMoving) {
  const QPoint grip = bar.OnThumb();
  bar.Press(grip, Qt::RightButton);
  bar.Move(grip + QPoint(40, 0));
  bar.Release(grip + QPoint(40, 0), Qt::RightButton);
  EXPECT_EQ(bar.slider->Value(), 50);
  EXPECT_FALSE(bar.slider->Tracking());
  EXPECT_EQ(log.names, (std::vector<std::string>{"start", "tracking", "stop"}));
}

TEST_F(TrackingSlider, HoverAndBodyClicksFireNoTrackingEvents) {
  bar.Move(bar.OnThumb());  // over the thumb without a button
  bar.Move(bar.OnThumb(5, 9));
  int downs = 0;
  int ups = 0;
  bar.slider->OnMouseDown = [&downs](QObject*, Qt::MouseButton, int, int) { ++downs; };
  bar.slider->OnMouseUp = [&ups](QObject*, Qt::MouseButton, int, int) { ++ups; };
  // A left press on the body below the thumb steps by one increment, from 50 to 49, rather than
  // jumping to the pixel.
  bar.Press(QPoint(20, 12));
  bar.Release(QPoint(20, 12));
  // The right button on the body changes nothing, yet its press and release still reach the plain
  // mouse handlers, hence two of each.
  bar.Press(QPoint(300, 12), Qt::RightButton);
  bar.Release(QPoint(300, 12), Qt::RightButton);
  EXPECT_EQ(log.names, (std::vector<std::string>{"change"}));
  EXPECT_EQ(bar.slider->Value(), 49);
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 2);
}

}  // namespace
}  // namespace sorvo::controls
