#pragma once
// The slider's thumb: a child window that shows one state of its picture and hands its mouse
// events to the slider.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>

namespace sorvo::controls {

class TSliderThumb : public QWidget {
  Q_OBJECT

 public:
  using MouseButtonHandler = std::function<void(QObject* sender, Qt::MouseButton button,
                                                Qt::KeyboardModifiers shift, int x, int y)>;
  using MouseMoveHandler =
      std::function<void(QObject* sender, Qt::KeyboardModifiers shift, int x, int y)>;

  explicit TSliderThumb(QWidget* parent);

  // A copy of the picture; the thumb becomes width / StateCount by height.
  const QImage& Image() const { return image_; }
  void SetImage(const QImage& image);

  QColor TransparentColour() const { return transparent_; }

  // Shows the pressed state (the right half of a two-state picture).
  bool Pressed() const { return pressed_; }
  void SetPressed(bool pressed);

  // 1 or 2; other values are ignored.
  int StateCount() const { return stateCount_; }
  void SetStateCount(int count);

  // The thumb's mouse events in its own coordinates; the slider binds them to its operations.
  MouseButtonHandler OnMouseDown;
  MouseMoveHandler OnMouseMove;
  MouseButtonHandler OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void FitToImage();

  QImage image_;
  QPixmap drawable_;  // image_ with the transparent colour left out
  QColor transparent_;
  bool pressed_ = false;
  int stateCount_ = 2;
};

}  // namespace sorvo::controls
