// Layout of ruler and thumb, the composed ruler, and the mappings between values and pixels.
#include <gtest/gtest.h>

#include <QPainter>

#include "controls/slider.h"
#include "controls/sliderthumb.h"
#include "slider_harness.h"

namespace sorvo::controls {
namespace {

using testing::kBarHeight;
using testing::kBarWidth;

constexpr QRgb kOlive = qRgb(128, 128, 0);

TEST(SliderLayout, MainWindowBarGeometry) {
  testing::PlacedSlider<> placed(kBarWidth, kBarHeight);
  TSlider& slider = *placed.slider;

  EXPECT_EQ(slider.RulerImage().size(), QSize(325, 10));
  EXPECT_EQ(slider.RulerOrigin(), QPoint(6, 9));
  EXPECT_EQ(slider.Thumb()->size(), QSize(9, 17));
  EXPECT_EQ(slider.Thumb()->y(), 6);
  EXPECT_EQ(slider.TrackSpan(), 316);
  EXPECT_EQ(slider.Thumb()->x(), 6);
  slider.SetValue(slider.MaxValue());
  EXPECT_EQ(slider.Thumb()->x(), 322);
  EXPECT_EQ(slider.PixelOfValue(slider.MinValue()), 6);
  EXPECT_EQ(slider.PixelOfValue(slider.MaxValue()), 322);
  // Ticks go below the thumb: from the ruler's left, one pixel under the thumb's bottom.
  EXPECT_EQ(slider.TickArea().topLeft(), QPoint(6, 17 + 7));
  EXPECT_EQ(slider.TickArea().width(), 325);
}

TEST(SliderLayout, RulerTallerThanThumbCentresTheThumb) {
  testing::PlacedSlider<> placed(200, 40);
  TSlider& slider = *placed.slider;
  QImage ruler(10, 21, QImage::Format_RGB32);
  ruler.fill(Qt::gray);
  slider.SetImageHRuler(ruler);
  EXPECT_EQ(slider.RulerOrigin(), QPoint(6, 6));
  EXPECT_EQ(slider.Thumb()->pos(), QPoint(6, (21 - 17) / 2 + 6));
  EXPECT_EQ(slider.TickArea().topLeft(), QPoint(6, 21 + 7));
}

TEST(SliderLayout, VerticalPutsTheMaximumAtTheTop) {
  testing::PlacedSlider<> placed(kBarHeight, kBarWidth);
  TSlider& slider = *placed.slider;
  slider.SetOrientation(TSliderOrientation::soVertical);

  EXPECT_EQ(slider.Thumb()->size(), QSize(17, 9));
  EXPECT_EQ(slider.RulerImage().size(), QSize(8, 325));
  EXPECT_EQ(slider.RulerOrigin(), QPoint((17 - 8) / 2 + 6, 6));
  EXPECT_EQ(slider.TickArea().topLeft(), QPoint(17 + 7, 6));
  EXPECT_EQ(slider.TrackSpan(), 316);
  EXPECT_EQ(slider.Thumb()->pos(), QPoint(6, kBarWidth - 9 - 6));  // minimum: at the bottom

  slider.SetValue(100);
  EXPECT_EQ(slider.Thumb()->y(), 6);
  EXPECT_EQ(slider.ValueOfPixel(6), 100);
  EXPECT_EQ(slider.ValueOfPixel(322), 0);
  EXPECT_EQ(slider.PixelOfValue(50), kBarWidth - 158 - 9 - 6);
}

TEST(SliderLayout, PixelOfValueRoundsHalvesToEven) {
  testing::PlacedSlider<> placed(kBarWidth, kBarHeight);
  TSlider& slider = *placed.slider;
  slider.SetIncrement(1);
  slider.SetMaxValue(8);
  ASSERT_EQ(slider.MaxValue(), 8);
  // 316 * v / 8 = 39.5, 118.5, 197.5, 276.5 for v = 1, 3, 5, 7.
  EXPECT_EQ(slider.PixelOfValue(1), 6 + 40);
  EXPECT_EQ(slider.PixelOfValue(3), 6 + 118);
  EXPECT_EQ(slider.PixelOfValue(5), 6 + 198);
  EXPECT_EQ(slider.PixelOfValue(7), 6 + 276);
  EXPECT_EQ(slider.PixelOfValue(2), 6 + 79);
}

TEST(SliderLayout, ValueOfPixelRoundsHalvesToEven) {
  testing::PlacedSlider<> placed(kBarWidth, kBarHeight);
  TSlider& slider = *placed.slider;
  slider.SetIncrement(1);
  slider.SetMaxValue(158);  // (p - 6) * 158 / 316 = (p - 6) / 2
  ASSERT_EQ(slider.MaxValue(), 158);
  EXPECT_EQ(slider.ValueOfPixel(6 + 1), 0);
  EXPECT_EQ(slider.ValueOfPixel(6 + 3), 2);
  EXPECT_EQ(slider.ValueOfPixel(6 + 5), 2);
  EXPECT_EQ(slider.ValueOfPixel(6 + 7), 4);
  EXPECT_EQ(slider.ValueOfPixel(6 + 316), 158);
}

TEST(SliderLayout, MappingsCountFromTheMinimum) {
  testing::PlacedSlider<> placed(kBarWidth, kBarHeight);
  TSlider& slider = *placed.slider;
  slider.SetMinValue(-50);
  slider.SetMaxValue(50);
  EXPECT_EQ(slider.PixelOfValue(-50), 6);
  EXPECT_EQ(slider.PixelOfValue(0), 6 + 158);
  EXPECT_EQ(slider.ValueOfPixel(6 + 158), 0);
  EXPECT_EQ(slider.ValueOfPixel(322), 50);
}

// A tile whose columns can be told apart: column c has the grey level 20 * c + 10.
QImage NumberedTile(int width, int height) {
  QImage tile(width, height, QImage::Format_RGB32);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) tile.setPixel(x, y, qRgb(20 * x + 10, 20 * x + 10, 0));
  }
  return tile;
}

std::vector<int> ColumnsOf(const QImage& ruler) {
  std::vector<int> columns;
  for (int x = 0; x < ruler.width(); ++x) columns.push_back((qRed(ruler.pixel(x, 0)) - 10) / 20);
  return columns;
}

TEST(SliderLayout, ComposedRulerKeepsEndsAndRepeatsTheMiddle) {
  testing::PlacedSlider<> placed(12 + 26, 30);  // ruler 26 long: inner 22 = 3 middles + 4
  TSlider& slider = *placed.slider;
  slider.SetImageHRuler(NumberedTile(10, 4));  // edge size 2: ends 0-1 and 8-9, middle 2-7
  const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7,  // leading end + one middle
                                     2, 3, 4, 5, 6, 7,        // middle
                                     2, 3, 4, 5, 6, 7,        // middle
                                     4, 5, 6, 7, 8, 9};       // last 4 of middle + trailing end
  EXPECT_EQ(ColumnsOf(slider.RulerImage()), expected);
}

TEST(SliderLayout, ShortRulerGetsOnlyTheLeadingPiece) {
  testing::PlacedSlider<> placed(12 + 7, 30);  // inner 3: less than one middle piece
  TSlider& slider = *placed.slider;
  slider.SetImageHRuler(NumberedTile(10, 4));
  const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(ColumnsOf(slider.RulerImage()), expected);
}

TEST(SliderLayout, EdgeSizeChangesTheEndPieces) {
  testing::PlacedSlider<> placed(12 + 14, 30);  // inner 8 = 2 middles
  TSlider& slider = *placed.slider;
  slider.SetImageHRuler(NumberedTile(10, 4));
  slider.SetEdgeSize(3);  // ends 0-2 and 7-9, middle 3-6
  const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(ColumnsOf(slider.RulerImage()), expected);
}

TEST(SliderLayout, VerticalRulerIsComposedAlongTheHeight) {
  testing::PlacedSlider<> placed(40, 12 + 26);
  TSlider& slider = *placed.slider;
  slider.SetOrientation(TSliderOrientation::soVertical);
  const QImage& ruler = slider.RulerImage();
  ASSERT_EQ(ruler.size(), QSize(8, 26));
  // The groove column that is dark grey at the top end and light grey at the bottom end.
  EXPECT_EQ(ruler.pixel(3, 0), qRgb(128, 128, 128));
  EXPECT_EQ(ruler.pixel(3, 12), qRgb(0, 0, 0));
  EXPECT_EQ(ruler.pixel(3, 25), qRgb(192, 192, 192));
  EXPECT_EQ(ruler.pixel(0, 12), kOlive);
}

TEST(SliderLayout, EmptyMiddlePieceRepeatsTheWholePicture) {
  testing::PlacedSlider<> placed(12 + 10, 30);
  TSlider& slider = *placed.slider;
  slider.SetImageHRuler(NumberedTile(4, 4));  // edge size 2 leaves no middle
  // Composed as with no end pieces: whole tiles, the last one cut to its trailing pixels.
  const std::vector<int> expected = {0, 1, 2, 3, 0, 1, 2, 3, 2, 3};
  EXPECT_EQ(ColumnsOf(slider.RulerImage()), expected);

  // The same through a change of orientation to a ruler too short for the edge size.
  slider.SetEdgeSize(1);
  slider.SetImageVRuler(NumberedTile(8, 2));
  slider.SetOrientation(TSliderOrientation::soVertical);
  EXPECT_EQ(slider.RulerImage().height(), 30 - 12);
  (void)slider.grab();
}

TEST(SliderLayout, TooSmallForTheThumbKeepsThumbAtStartAndValuesInRange) {
  for (const int width : {0, 5, 12, 15, 12 + 9}) {
    SCOPED_TRACE(width);
    testing::PlacedSlider<> placed(width, kBarHeight);
    TSlider& slider = *placed.slider;
    EXPECT_LE(slider.TrackSpan(), 0);
    slider.SetValue(70);
    EXPECT_EQ(slider.Value(), 70);
    EXPECT_EQ(slider.Thumb()->x(), 6);
    EXPECT_EQ(slider.PixelOfValue(100), 6);
    EXPECT_EQ(slider.ValueOfPixel(200), 0);
    slider.SetOptions(TSliderOption::soShowPoints | TSliderOption::soShowFocus);
    (void)slider.grab();  // paints ruler and ticks without dividing by zero
  }
}

TEST(SliderLayout, TooSmallVerticalStaysInRange) {
  testing::PlacedSlider<> placed(kBarHeight, 10);
  TSlider& slider = *placed.slider;
  slider.SetOrientation(TSliderOrientation::soVertical);
  slider.SetValue(30);
  EXPECT_EQ(slider.Thumb()->y(), 6);
  EXPECT_EQ(slider.ValueOfPixel(6), 0);
  (void)slider.grab();
}

TEST(SliderLayout, ResizeKeepsTheValueAndMovesTheThumb) {
  testing::PlacedSlider<> placed(kBarWidth, kBarHeight);
  TSlider& slider = *placed.slider;
  slider.SetValue(50);
  EXPECT_EQ(slider.Thumb()->x(), 6 + 158);
  slider.resize(12 + 9 + 100, kBarHeight);
  EXPECT_EQ(slider.Value(), 50);
  EXPECT_EQ(slider.Thumb()->x(), 6 + 50);
}

}  // namespace
}  // namespace sorvo::controls
