#pragma once
// TsorvoSlider: the slider with events that follow a thumb drag from press to release, so that
// its owner can show the position under the thumb while dragging and act at the release.
#include "controls/slider.h"

namespace sorvo::controls {

class TsorvoSlider : public TSlider {
  Q_OBJECT

 public:
  explicit TsorvoSlider(QWidget* parent = nullptr);

  NotifyHandler OnStartTracking;  // any mouse button pressed on the thumb
  NotifyHandler OnTracking;       // the pointer moved while a button pressed on the thumb is held
  // The control was disabled or hidden while tracking: tracking ended without a release, so
  // OnStopTracking does not come.
  NotifyHandler OnCancelTracking;

  // Between a press on the thumb and its release.
  bool Tracking() const { return tracking_; }

 protected:
  void ThumbPressed(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                    int y) override;
  void ThumbDragged(QObject* sender, Qt::KeyboardModifiers shift, int x, int y) override;
  void ThumbReleased(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                     int y) override;
  void CancelThumbDrag() override;

 private:
  bool tracking_ = false;
};

}  // namespace sorvo::controls
