// What the slider draws: default pictures, transparency, thumb states, ticks and focus frame.
#include <gtest/gtest.h>

#include <QPainter>

#include "controls/slider.h"
#include "controls/sliderimages.h"
#include "controls/sliderthumb.h"
#include "slider_harness.h"

namespace sorvo::controls {
namespace {

using testing::kBarWidth;

// Colours without their alpha, as At() reads them.
constexpr QRgb Rgb(int r, int g, int b) {
  return qRgb(r, g, b) & RGB_MASK;
}
constexpr QRgb kOlive = Rgb(128, 128, 0);
constexpr QRgb kWhite = Rgb(255, 255, 255);
constexpr QRgb kLight = Rgb(192, 192, 192);
constexpr QRgb kDark = Rgb(128, 128, 128);
constexpr QRgb kBlack = Rgb(0, 0, 0);

QRgb At(const QImage& image, int x, int y) {
  return image.pixel(x, y) & RGB_MASK;
}

TEST(SliderPictures, DefaultPicturesHaveTheirSizesHalvesAndColours) {
  const QImage hThumb = DefaultSliderImage(SliderImageIndex::ImageHThumb);
  const QImage hRuler = DefaultSliderImage(SliderImageIndex::ImageHRuler);
  const QImage vThumb = DefaultSliderImage(SliderImageIndex::ImageVThumb);
  const QImage vRuler = DefaultSliderImage(SliderImageIndex::ImageVRuler);
  EXPECT_EQ(hThumb.size(), QSize(18, 17));
  EXPECT_EQ(hRuler.size(), QSize(10, 10));
  EXPECT_EQ(vThumb.size(), QSize(34, 9));
  EXPECT_EQ(vRuler.size(), QSize(8, 10));

  // Normal state on the left, checkered pressed state on the right; the point is transparent
  // around its tip at the bottom (horizontal) or the right (vertical).
  EXPECT_EQ(At(hThumb, 1, 1), kLight);
  EXPECT_EQ(At(hThumb, 9 + 1, 1), kWhite);
  EXPECT_EQ(At(hThumb, 9 + 2, 1), kLight);
  EXPECT_EQ(At(hThumb, 0, 16), kOlive);
  EXPECT_EQ(At(hThumb, 4, 16), kBlack);
  EXPECT_EQ(At(vThumb, 16, 0), kOlive);
  EXPECT_EQ(At(vThumb, 16, 4), kBlack);
  EXPECT_EQ(At(vThumb, 17 + 1, 1), kWhite);

  // The groove: two transparent rows, dark grey, black between dark and light grey ends,
  // dark grey then light grey, white, four transparent rows.
  const std::vector<QRgb> column0 = {kOlive, kOlive, kDark,  kDark,  kDark,
                                     kWhite, kOlive, kOlive, kOlive, kOlive};
  for (int y = 0; y < 10; ++y) EXPECT_EQ(At(hRuler, 0, y), column0[y]) << y;
  EXPECT_EQ(At(hRuler, 5, 3), kBlack);
  EXPECT_EQ(At(hRuler, 9, 3), kLight);
  EXPECT_EQ(At(hRuler, 5, 4), kLight);
  // Upright: two transparent columns each side.
  for (int y = 0; y < 10; ++y) {
    EXPECT_EQ(At(vRuler, 1, y), kOlive);
    EXPECT_EQ(At(vRuler, 6, y), kOlive);
    EXPECT_EQ(At(vRuler, 2, y), kDark);
    EXPECT_EQ(At(vRuler, 5, y), kWhite);
  }
}

TEST(SliderPictures, ThumbPointsWithTheHandAtTheFingerTip) {
  const QCursor& hand = SliderHandCursor();
  EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
  EXPECT_EQ(hand.hotSpot(), QPoint(5, 0));
  const QImage image = hand.pixmap().toImage();
  EXPECT_EQ(qAlpha(image.pixel(5, 0)), 255);
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  EXPECT_EQ(&SliderHandCursor(), &hand);  // made once

  TSlider slider;
  EXPECT_EQ(slider.Thumb()->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(slider.Thumb()->cursor().hotSpot(), QPoint(5, 0));
}

class SliderPaint : public ::testing::Test {
 protected:
  QImage Shot() const { return slider.grab().toImage(); }
  QRgb Background() const { return slider.palette().window().color().rgb() & RGB_MASK; }
  QRgb Ink() const { return slider.palette().windowText().color().rgb() & RGB_MASK; }
  int TickX(int value) const { return slider.PixelOfValue(value) + slider.Thumb()->width() / 2; }

  testing::SliderHarness<TSlider> bar{kBarWidth, 40};  // in an active window: focus works
  TSlider& slider = *bar.slider;
};

TEST_F(SliderPaint, RulerAndThumbLeaveTheTransparentColourOut) {
  slider.SetValue(50);  // thumb at 164..172
  const QImage shot = Shot();
  ASSERT_EQ(slider.RulerOrigin(), QPoint(6, 9));
  EXPECT_EQ(At(shot, 100, 9), Background());  // first ruler row is olive
  EXPECT_EQ(At(shot, 100, 11), kDark);
  EXPECT_EQ(At(shot, 100, 12), kBlack);
  EXPECT_EQ(At(shot, 6, 12), kDark);               // leading end
  EXPECT_EQ(At(shot, 330, 12), kLight);            // trailing end
  EXPECT_EQ(At(shot, 164 + 1, 6 + 1), kLight);     // thumb face over the ruler
  EXPECT_EQ(At(shot, 164 + 4, 6 + 16), kBlack);    // the thumb's tip
  EXPECT_EQ(At(shot, 164, 6 + 16), Background());  // beside the tip
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) ASSERT_NE(At(shot, x, y), kOlive) << x << "," << y;
  }
}

TEST_F(SliderPaint, TicksEveryIncrementWithLongerEnds) {
  const QImage shot = Shot();
  const int top = slider.TickArea().top();
  ASSERT_EQ(top, 24);
  EXPECT_EQ(At(shot, TickX(50), top), Ink());
  EXPECT_EQ(At(shot, TickX(50), top + 2), Ink());
  EXPECT_EQ(At(shot, TickX(50), top + 3), Background());
  EXPECT_EQ(At(shot, TickX(50) + 1, top), Background());
  EXPECT_EQ(At(shot, TickX(0), top + 3), Ink());
  EXPECT_EQ(At(shot, TickX(100), top + 3), Ink());
  EXPECT_EQ(At(shot, TickX(50) + 16, top), Background());  // halfway to 60
}

TEST_F(SliderPaint, TicksThinOutToThreePixelsApart) {
  slider.SetIncrement(1);  // 101 ticks in 316 pixels are too dense; every second value is used
  const QImage shot = Shot();
  const int top = slider.TickArea().top();
  EXPECT_EQ(At(shot, TickX(2), top), Ink());
  EXPECT_EQ(At(shot, TickX(1), top), Background());
  EXPECT_EQ(At(shot, TickX(98), top), Ink());
  EXPECT_EQ(At(shot, TickX(99), top), Background());
}

TEST_F(SliderPaint, DrawPointsHandlerReplacesTheTicks) {
  int calls = 0;
  slider.OnDrawPoints = [this, &calls](QObject* sender) {
    ++calls;
    EXPECT_EQ(sender, &slider);
    ASSERT_NE(slider.Canvas(), nullptr);
    slider.Canvas()->fillRect(QRect(200, 30, 2, 2), Qt::red);
  };
  const QImage shot = Shot();
  EXPECT_GE(calls, 1);
  EXPECT_EQ(At(shot, 200, 30), Rgb(255, 0, 0));
  EXPECT_EQ(At(shot, TickX(50), slider.TickArea().top()), Background());
  EXPECT_EQ(slider.Canvas(), nullptr);

  slider.SetOptions(TSliderOption::soSmooth);  // no points: the handler is not asked
  calls = 0;
  (void)Shot();
  EXPECT_EQ(calls, 0);
}

TEST_F(SliderPaint, FocusFrameOnlyWithFocusAndOption) {
  slider.clearFocus();
  const QImage unfocused = Shot();
  slider.setFocus();
  ASSERT_TRUE(slider.HasFocus());
  const QImage focused = Shot();
  EXPECT_NE(focused, unfocused);
  // A dotted frame 2 pixels in from the edges: ink on row and column 2, none outside it.
  int topInk = 0;
  int leftInk = 0;
  for (int i = 2; i < 12; ++i) {
    topInk += At(focused, i, 2) == Ink() ? 1 : 0;
    leftInk += At(focused, 2, i) == Ink() ? 1 : 0;
    EXPECT_EQ(At(focused, i, 1), Background());
    EXPECT_EQ(At(focused, 1, i), Background());
  }
  EXPECT_EQ(topInk, 5);
  EXPECT_EQ(leftInk, 5);
  EXPECT_EQ(At(unfocused, 2, 3), Background());
  slider.SetOptions(TSliderOption::soShowPoints | TSliderOption::soSmooth);
  EXPECT_EQ(Shot(), unfocused);
}

TEST(SliderThumbPaint, PressedThumbShowsTheRightHalf) {
  testing::SliderHarness<TSlider> bar;
  const QPoint face = bar.slider->Thumb()->pos() + QPoint(1, 1);
  const auto faceColour = [&] { return At(bar.slider->grab().toImage(), face.x(), face.y()); };
  EXPECT_EQ(faceColour(), kLight);
  bar.Press(bar.OnThumb());
  EXPECT_EQ(faceColour(), kWhite);
  bar.Release(bar.OnThumb());
  EXPECT_EQ(faceColour(), kLight);

  bar.slider->SetNumThumbStates(1);  // the whole picture, both halves side by side
  EXPECT_EQ(At(bar.slider->grab().toImage(), face.x() + 9, face.y()), kWhite);
}

}  // namespace
}  // namespace sorvo::controls
