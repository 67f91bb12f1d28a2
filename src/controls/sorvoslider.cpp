#include "controls/sorvoslider.h"

namespace sorvo::controls {

TsorvoSlider::TsorvoSlider(QWidget* parent) : TSlider(parent) {}

void TsorvoSlider::ThumbPressed(QObject* sender, Qt::MouseButton button,
                                Qt::KeyboardModifiers shift, int x, int y) {
  TSlider::ThumbPressed(sender, button, shift, x, y);
  // Every button starts tracking, although only the left one drags.
  tracking_ = true;
  if (OnStartTracking) OnStartTracking(this);
}

void TsorvoSlider::ThumbDragged(QObject* sender, Qt::KeyboardModifiers shift, int x, int y) {
  TSlider::ThumbDragged(sender, shift, x, y);
  // Fired for every movement while tracking, whether or not the value changed.
  if (OnTracking && tracking_) OnTracking(this);
}

void TsorvoSlider::ThumbReleased(QObject* sender, Qt::MouseButton button,
                                 Qt::KeyboardModifiers shift, int x, int y) {
  TSlider::ThumbReleased(sender, button, shift, x, y);
  tracking_ = false;
}

void TsorvoSlider::CancelThumbDrag() {
  TSlider::CancelThumbDrag();
  if (!tracking_) return;
  tracking_ = false;
  if (OnCancelTracking) OnCancelTracking(this);
}

}  // namespace sorvo::controls
