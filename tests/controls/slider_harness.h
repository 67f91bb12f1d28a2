#pragma once
// A slider shown in a window, driven by synthesized pointer events that go through the
// window, so that the toolkit routes them (thumb or body, implicit grab) as for a real mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/slider.h"
#include "controls/sliderthumb.h"

namespace sorvo::controls::testing {

// The main window's position bar: 337 x 24, the default pictures and edge size.
inline constexpr int kBarWidth = 337;
inline constexpr int kBarHeight = 24;

template <class Slider>
class SliderHarness {
 public:
  explicit SliderHarness(int width = kBarWidth, int height = kBarHeight) {
    window_.resize(width + 200, height + 100);
    slider = new Slider(&window_);
    slider->setGeometry(50, 50, width, height);
    window_.show();
    window_.activateWindow();
    (void)QTest::qWaitForWindowActive(&window_);
  }

  // Buttons still held at the end are released (on the bare window) so that the pointer state
  // does not leak into the next test.
  ~SliderHarness() {
    delete slider;
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
      if (held_.testFlag(button)) QTest::mouseRelease(window_.windowHandle(), button, {}, {5, 5});
    }
  }
  SliderHarness(const SliderHarness&) = delete;
  SliderHarness& operator=(const SliderHarness&) = delete;

  void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    held_ |= button;
    QTest::mousePress(window_.windowHandle(), button, {}, ToWindow(at));
  }
  void Move(QPoint at) { QTest::mouseMove(window_.windowHandle(), ToWindow(at)); }
  void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    held_ &= ~Qt::MouseButtons(button);
    QTest::mouseRelease(window_.windowHandle(), button, {}, ToWindow(at));
  }
  // Click, then the second press of a double click; the button stays down.
  void DoubleClick(QPoint at) {
    held_ |= Qt::LeftButton;
    QTest::mouseDClick(window_.windowHandle(), Qt::LeftButton, {}, ToWindow(at));
  }

  // A point inside the thumb, in slider coordinates.
  QPoint OnThumb(int dx = 4, int dy = 8) const { return slider->Thumb()->pos() + QPoint(dx, dy); }

  QTimer* RepeatTimer() const {
    return slider->template findChild<QTimer*>(QStringLiteral("AutoRepeatTimer"));
  }
  // One tick of the auto-repeat timer, delivered as the event loop would deliver it.
  void Tick() {
    QTimer* timer = RepeatTimer();
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
  }

  Slider* slider = nullptr;

 private:
  QPoint ToWindow(QPoint at) const { return slider->mapTo(&window_, at); }
  QWidget window_;
  Qt::MouseButtons held_;
};

// A slider inside a shown window. Like any child widget it is laid out when its resize event
// arrives, which for a hidden widget waits until it is shown.
template <class Slider = TSlider>
struct PlacedSlider {
  PlacedSlider(int width, int height) : slider(new Slider(&parent)) {
    parent.resize(std::max(width, 1) + 20, std::max(height, 1) + 20);
    slider->setGeometry(10, 10, width, height);
    parent.show();
  }
  QWidget parent;
  Slider* slider;
};

// Records events by name, in order.
struct EventLog {
  std::vector<std::string> names;
  auto Recorder(std::string name) {
    return [this, name](QObject*) { names.push_back(name); };
  }
};

inline QColor PixelOf(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

}  // namespace sorvo::controls::testing
