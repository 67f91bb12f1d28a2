#pragma once
// TSlider: an image slider. A ruler picture, composed to the control's length from a tile with
// two end pieces, along which a thumb picture moves between MinValue and MaxValue; optional tick
// marks and focus frame; keyboard steps; a press on the body steps towards the pointer and
// repeats every 400 ms while held; the thumb can be dragged.
//
// Ruler and thumb are laid out when the widget's resize event arrives; like any Qt widget a
// hidden one receives it at the latest when it is shown, and a value set before that is placed
// again then. MinValue and MaxValue do not touch Value: set Value after changing the range.
#include <QFlags>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "controls/sliderimages.h"

class QPainter;
class QTimer;

namespace sorvo::controls {

class TSliderThumb;

enum class TSliderOrientation { soHorizontal, soVertical };

enum class TSliderOption : unsigned { soShowFocus = 0x1, soShowPoints = 0x2, soSmooth = 0x4 };
Q_DECLARE_FLAGS(TSliderOptions, TSliderOption)

// What a body press or a key asks for.
enum class SliderStep { StepNone = 0, StepToMin = 1, StepToMax = 2, StepUp = 3, StepDown = 4 };

class TSlider : public QWidget {
  Q_OBJECT

 public:
  using NotifyHandler = std::function<void(QObject* sender)>;
  // Button and position in slider coordinates.
  using MouseHandler = std::function<void(QObject* sender, Qt::MouseButton button, int x, int y)>;

  // The ruler and the thumb lie this far in from the control's edges.
  static constexpr int kMargin = 6;
  static constexpr int kRepeatIntervalMs = 400;

  explicit TSlider(QWidget* parent = nullptr);
  ~TSlider() override;

  // ---- Published properties. Every setter ignores a value equal to the current one.

  // The four pictures. Setting a null image restores the built-in picture.
  QImage Image(SliderImageIndex index) const;
  void SetImage(SliderImageIndex index, const QImage& image);
  QImage ImageHThumb() const { return Image(SliderImageIndex::ImageHThumb); }
  QImage ImageHRuler() const { return Image(SliderImageIndex::ImageHRuler); }
  QImage ImageVThumb() const { return Image(SliderImageIndex::ImageVThumb); }
  QImage ImageVRuler() const { return Image(SliderImageIndex::ImageVRuler); }
  void SetImageHThumb(const QImage& image) { SetImage(SliderImageIndex::ImageHThumb, image); }
  void SetImageHRuler(const QImage& image) { SetImage(SliderImageIndex::ImageHRuler, image); }
  void SetImageVThumb(const QImage& image) { SetImage(SliderImageIndex::ImageVThumb, image); }
  void SetImageVRuler(const QImage& image) { SetImage(SliderImageIndex::ImageVRuler, image); }
  // Bit i is set when picture i was set by the user rather than built in.
  std::uint8_t UserImages() const { return userImages_; }

  // Length of each end piece of the ruler picture; accepted only if twice the value is less
  // than the current ruler picture's length.
  int EdgeSize() const { return edgeSize_; }
  void SetEdgeSize(int edgeSize);

  int NumThumbStates() const;
  void SetNumThumbStates(int count);  // 1 or 2

  TSliderOrientation Orientation() const { return orientation_; }
  void SetOrientation(TSliderOrientation orientation);

  TSliderOptions Options() const { return options_; }
  void SetOptions(TSliderOptions options);

  int Increment() const { return increment_; }
  void SetIncrement(int increment);  // accepted only if greater than 0

  int MinValue() const { return minValue_; }
  void SetMinValue(int value);  // accepted only if at most MaxValue - Increment
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value);  // accepted only if at least MinValue + Increment

  int Value() const { return value_; }
  void SetValue(int value);  // clamped to [MinValue, MaxValue]

  // ---- Events.
  NotifyHandler OnChange;        // Value changed
  NotifyHandler OnDrawPoints;    // draws the ticks instead of PaintTicks (use Canvas())
  NotifyHandler OnStopTracking;  // a mouse button was released on the thumb
  MouseHandler OnMouseDown;      // any button pressed on the body (outside the thumb)
  MouseHandler OnMouseUp;        // any button released after a press on the body

  // The value as a screen reader says it (a time, say); the plain number when unset.
  std::function<QString(int value)> ValueText;

  // ---- Layout and mappings.

  // The thumb's travel in pixels; 0 or negative when the control is too small for its thumb.
  int TrackSpan() const;
  // The thumb's left (horizontal) or top (vertical) edge for a value.
  int PixelOfValue(int value) const;
  // The value for a thumb edge position.
  int ValueOfPixel(int pixel) const;
  SliderStep SideOfThumb(int x, int y) const;
  // Steps the value as the keyboard and body presses do.
  void ApplyStep(SliderStep step);

  const QImage& RulerImage() const { return rulerImage_; }
  QPoint RulerOrigin() const { return rulerOrigin_; }
  // Where tick marks go: left/top inclusive, width = right - left, height = bottom - top.
  QRect TickArea() const { return tickArea_; }
  TSliderThumb* Thumb() const { return thumb_; }

  // ---- State.
  bool HasFocus() const { return hasFocus_; }
  bool ThumbHeld() const { return thumbHeld_; }
  bool BodyHeld() const { return bodyHeld_; }
  bool RepeatRunning() const { return repeatRunning_; }

  // The painter of the paint in progress (for OnDrawPoints); null outside painting.
  QPainter* Canvas() const { return canvas_; }
  // Draws tick marks every step (or a multiple of it, so that ticks stay at least 3 pixels
  // apart); the ends get endLength, the others length. Only while painting.
  virtual void PaintTicks(int step, int length, int endLength);

  // ---- Saving and restoring the published properties (the window description).
  // Keys are the property names plus "UserImages" (one byte); a property is stored when its
  // table says so: pictures only when set by the user, EdgeSize when not 2, Orientation when not
  // horizontal, the rest always.
  QVariantMap SaveDescription() const;
  // Applies a saved description. A malformed one is refused as a whole with a message in
  // *error and changes nothing. Missing default-valued entries restore their default.
  bool LoadDescription(const QVariantMap& description, QString* error = nullptr);

 protected:
  // The thumb's mouse events, in thumb coordinates.
  virtual void ThumbPressed(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                            int x, int y);
  virtual void ThumbDragged(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);
  virtual void ThumbReleased(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                             int x, int y);
  virtual void NotifyChange();
  // The control was disabled or hidden while a button held on the thumb: it will never see the
  // release, so the drag ends here, as a release would end it but without its event.
  virtual void CancelThumbDrag();
  // After a description was read: user pictures are set again so that thumb and ruler follow.
  virtual void Loaded();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BodyPressed(QMouseEvent* event, bool doubleClick);
  void AutoRepeatStep();
  void EndAutoRepeat();
  void FocusChanged(bool focused);

  // Clamps, stores and places the thumb even when the value is unchanged.
  void AssignValue(int value);
  // Moves the thumb's leading edge to pixel (clamped to the track, snapped without soSmooth);
  // while the thumb is held, Value follows.
  void PlaceThumb(int pixel);
  void PlaceElements();
  void ComposeRuler();
  const QImage& CurrentRuler() const;
  int RulerLength() const;  // along the axis
  bool Horizontal() const { return orientation_ == TSliderOrientation::soHorizontal; }

  std::uint8_t userImages_ = 0;
  std::array<QImage, kSliderImageCount> images_;
  int edgeSize_ = 2;
  QImage rulerImage_;
  QPixmap rulerDrawable_;  // rulerImage_ with the transparent colour left out
  QPoint rulerOrigin_;
  TSliderThumb* thumb_ = nullptr;
  QRect tickArea_;
  TSliderOrientation orientation_ = TSliderOrientation::soHorizontal;
  TSliderOptions options_;
  int minValue_ = 0;
  int maxValue_ = 100;
  int increment_ = 10;
  int value_ = 0;
  int grabOffset_ = 0;
  bool hasFocus_ = false;
  bool thumbHeld_ = false;
  bool bodyHeld_ = false;
  bool repeatRunning_ = false;
  QPoint pointerPos_;
  SliderStep startSide_ = SliderStep::StepNone;

  bool constructing_ = true;
  bool loading_ = false;
  QTimer* repeatTimer_ = nullptr;
  QPainter* canvas_ = nullptr;
};

}  // namespace sorvo::controls

Q_DECLARE_OPERATORS_FOR_FLAGS(sorvo::controls::TSliderOptions)
