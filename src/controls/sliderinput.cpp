// TSlider: keyboard, body presses with auto-repeat, thumb dragging and focus.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "controls/slider.h"
#include "controls/sliderthumb.h"

namespace sorvo::controls {

// Turns a key into a step along the slider's own axis. Arrows across the axis, and keys pressed
// with Shift, Ctrl or Alt, stay StepNone and go to QWidget, which lets the parent have them. Other
// modifiers, such as the keypad's, do not block a step.
void TSlider::keyPressEvent(QKeyEvent* event) {
  SliderStep step = SliderStep::StepNone;
  const Qt::KeyboardModifiers blocking = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  if ((event->modifiers() & blocking) == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Home:
        step = SliderStep::StepToMin;
        break;
      case Qt::Key_End:
        step = SliderStep::StepToMax;
        break;
      case Qt::Key_Left:
        if (Horizontal()) step = SliderStep::StepDown;
        break;
      case Qt::Key_Right:
        if (Horizontal()) step = SliderStep::StepUp;
        break;
      case Qt::Key_Up:
        if (!Horizontal()) step = SliderStep::StepUp;
        break;
      case Qt::Key_Down:
        if (!Horizontal()) step = SliderStep::StepDown;
        break;
      default:
        break;
    }
  }
  if (step == SliderStep::StepNone) {
    QWidget::keyPressEvent(event);
    return;
  }
  // The key is used up here; it does not travel on to the parent.
  event->accept();
  ApplyStep(step);
}

// ---- Body presses.

void TSlider::mousePressEvent(QMouseEvent* event) {
  BodyPressed(event, false);
}

void TSlider::mouseDoubleClickEvent(QMouseEvent* event) {
  BodyPressed(event, true);
}

// The owner hears of a press with any button, and of double clicks, before the filter. Stepping
// needs a plain left press, so the second press of a double click moves nothing.
void TSlider::BodyPressed(QMouseEvent* event, bool doubleClick) {
  const QPoint at = event->position().toPoint();
  if (OnMouseDown) OnMouseDown(this, event->button(), at.x(), at.y());
  if (event->button() != Qt::LeftButton || doubleClick) return;
  // The press's implicit grab keeps the pointer's events coming here until the release.
  setFocus(Qt::MouseFocusReason);
  bodyHeld_ = true;
  pointerPos_ = at;
  // The side is fixed at the press; AutoRepeatStep compares against it for as long as the button
  // is held.
  startSide_ = SideOfThumb(at.x(), at.y());
  AutoRepeatStep();
}

void TSlider::AutoRepeatStep() {
  // Steps towards the pointer until the thumb reaches it.
  const SliderStep side = SideOfThumb(pointerPos_.x(), pointerPos_.y());
  // Once the thumb covers the pointer the side becomes StepNone and stepping pauses. The timer is
  // left running, so moving the pointer further out on the same side resumes it. A pointer that
  // crosses to the other side does not turn the thumb back.
  if (side != startSide_) return;
  ApplyStep(side);
  // The first step comes at once from the press, and the timer is started after it. The flag keeps
  // later steps from restarting the interval.
  if (!repeatRunning_) {
    repeatTimer_->start();
    repeatRunning_ = true;
  }
}

void TSlider::EndAutoRepeat() {
  if (!bodyHeld_) return;
  if (repeatRunning_) {
    repeatTimer_->stop();
    repeatRunning_ = false;
  }
  bodyHeld_ = false;
}

void TSlider::mouseMoveEvent(QMouseEvent* event) {
  // Just records the position; the next AutoRepeatStep judges it.
  if (bodyHeld_) pointerPos_ = event->position().toPoint();
  QWidget::mouseMoveEvent(event);
}

void TSlider::mouseReleaseEvent(QMouseEvent* event) {
  EndAutoRepeat();
  const QPoint at = event->position().toPoint();
  if (OnMouseUp) OnMouseUp(this, event->button(), at.x(), at.y());
}

// A hidden or disabled control receives no button release, so a running repeat stops here.
void TSlider::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) {
    EndAutoRepeat();
    CancelThumbDrag();
  }
  QWidget::changeEvent(event);
}

void TSlider::hideEvent(QHideEvent* event) {
  EndAutoRepeat();
  CancelThumbDrag();
  QWidget::hideEvent(event);
}

// Ends a drag without a release: the value stays where the drag left it and OnStopTracking is not
// called. With thumbHeld_ cleared, further drag events are ignored.
void TSlider::CancelThumbDrag() {
  if (!thumbHeld_) return;
  thumbHeld_ = false;
  thumb_->SetPressed(false);
}

// ---- Thumb dragging.

void TSlider::ThumbPressed(QObject* /*sender*/, Qt::MouseButton button,
                           Qt::KeyboardModifiers /*shift*/, int x, int y) {
  setFocus(Qt::MouseFocusReason);
  if (button != Qt::LeftButton) return;
  // Where the thumb was gripped, along the axis and in the thumb's own coordinates, so that it
  // does not jump to the pointer when the drag begins.
  grabOffset_ = Horizontal() ? x : y;
  thumbHeld_ = true;
  thumb_->SetPressed(true);
}

void TSlider::ThumbDragged(QObject* /*sender*/, Qt::KeyboardModifiers /*shift*/, int x, int y) {
  if (!thumbHeld_) return;
  // The thumb moves under the pointer, so its own coordinates shift with it and are first turned
  // into the slider's. A thumb at 30 gripped at 4, with the pointer now at 10 inside it, gives 30
  // + 10 - 4 = 36 as its new place.
  const QPoint at = thumb_->mapToParent(QPoint(x, y));
  PlaceThumb((Horizontal() ? at.x() : at.y()) - grabOffset_);
}

void TSlider::ThumbReleased(QObject* /*sender*/, Qt::MouseButton /*button*/,
                            Qt::KeyboardModifiers /*shift*/, int /*x*/, int /*y*/) {
  thumbHeld_ = false;
  thumb_->SetPressed(false);
  if (OnStopTracking) OnStopTracking(this);
}

// ---- Focus.

void TSlider::focusInEvent(QFocusEvent* event) {
  FocusChanged(true);
  QWidget::focusInEvent(event);
}

void TSlider::focusOutEvent(QFocusEvent* event) {
  FocusChanged(false);
  QWidget::focusOutEvent(event);
}

void TSlider::FocusChanged(bool focused) {
  if (focused == hasFocus_) return;
  hasFocus_ = focused;
  // The focus frame is the one thing painted from hasFocus_, so without soShowFocus there is
  // nothing to redraw.
  if (options_.testFlag(TSliderOption::soShowFocus)) update();
}

}  // namespace sorvo::controls
