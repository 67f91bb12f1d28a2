// Saving the slider's published properties and reading them back.
#include <gtest/gtest.h>

#include <QStringList>

#include "controls/slider.h"
#include "controls/sliderthumb.h"
#include "slider_harness.h"

namespace sorvo::controls {
namespace {

using testing::kBarHeight;
using testing::kBarWidth;

// Exercises SaveDescription and LoadDescription as a pair, with a QVariantMap as the only thing
// passed between sliders. The tests save one slider, load the map into another or a changed one,
// and compare both the map and the resulting layout. Entries left at their defaults are mostly
// omitted from the map, so a load has to reset what is absent. A map with one bad entry must be
// refused as a whole.
QImage Filled(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Sorted, so the expected key lists below must be written in alphabetical order.
QStringList KeysOf(const QVariantMap& map) {
  QStringList keys = map.keys();
  keys.sort();
  return keys;
}

TEST(SliderDescription, DefaultsStoreOnlyTheAlwaysStoredProperties) {
  const TSlider slider;
  const QVariantMap saved = slider.SaveDescription();
  EXPECT_EQ(KeysOf(saved), (QStringList{"Increment", "MaxValue", "MinValue", "NumThumbStates",
                                        "Options", "Value"}));
  // QStringList compares by position, so this also fixes the order in which the option names are
  // saved.
  EXPECT_EQ(saved.value("Options").toStringList(),
            (QStringList{"soShowFocus", "soShowPoints", "soSmooth"}));
  EXPECT_EQ(saved.value("MaxValue").toInt(), 100);
}

TEST(SliderDescription, ChangedPropertiesRoundTrip) {
  // Height and width are swapped because the slider is turned upright below.
  testing::PlacedSlider<> source(kBarHeight, kBarWidth);
  TSlider& a = *source.slider;
  a.SetOrientation(TSliderOrientation::soVertical);
  a.SetImageVRuler(Filled(6, 12, qRgb(10, 20, 30)));
  a.SetEdgeSize(3);
  a.SetNumThumbStates(1);
  a.SetOptions(TSliderOption::soSmooth);
  a.SetIncrement(5);
  a.SetMinValue(-40);
  a.SetMaxValue(400);
  // From the minimum -40, 123 is 163 units away, which is no multiple of the increment 5. With
  // soSmooth set it must still survive the round trip unrounded.
  a.SetValue(123);

  const QVariantMap saved = a.SaveDescription();
  EXPECT_EQ(KeysOf(saved),
            (QStringList{"EdgeSize", "ImageVRuler", "Increment", "MaxValue", "MinValue",
                         "NumThumbStates", "Options", "Orientation", "UserImages", "Value"}));
  EXPECT_EQ(saved.value("Orientation").toString(), "soVertical");
  // One byte with a bit for each replaced picture; only the vertical ruler was replaced here,
  // which sets 0x08.
  EXPECT_EQ(saved.value("UserImages").toByteArray(), QByteArray(1, '\x08'));

  testing::PlacedSlider<> target(kBarHeight, kBarWidth);
  TSlider& b = *target.slider;
  QString error;
  ASSERT_TRUE(b.LoadDescription(saved, &error)) << error.toStdString();
  // Saving again compares every stored entry at once; the getters after it check that the live
  // state and the thumb's layout followed.
  EXPECT_EQ(b.SaveDescription(), saved);
  EXPECT_EQ(b.Orientation(), TSliderOrientation::soVertical);
  EXPECT_EQ(b.EdgeSize(), 3);
  EXPECT_EQ(b.Value(), 123);
  EXPECT_EQ(b.RulerImage(), a.RulerImage());
  EXPECT_EQ(b.Thumb()->geometry(), a.Thumb()->geometry());
}

TEST(SliderDescription, MissingEntriesRestoreTheirDefaults) {
  testing::PlacedSlider<> placed(kBarWidth, kBarHeight);
  TSlider& slider = *placed.slider;
  slider.SetImageHThumb(Filled(30, 11, qRgb(200, 0, 0)));
  slider.SetEdgeSize(4);
  slider.SetOrientation(TSliderOrientation::soVertical);

  // A fresh slider's map has no EdgeSize, Orientation, UserImages or picture entries, so these
  // must be reset by their absence.
  ASSERT_TRUE(slider.LoadDescription(TSlider().SaveDescription()));
  EXPECT_EQ(slider.UserImages(), 0);
  EXPECT_EQ(slider.Orientation(), TSliderOrientation::soHorizontal);
  EXPECT_EQ(slider.EdgeSize(), 2);
  // The default picture is 18 wide and holds two states, hence 9; the red one would have given 15.
  // The span is then 337 - 12 - 9 = 316.
  EXPECT_EQ(slider.Thumb()->size(), QSize(9, 17));
  EXPECT_EQ(slider.TrackSpan(), 316);
}

TEST(SliderDescription, RangeMovesWhicheverWayTheBoundsGo) {
  testing::PlacedSlider<> placed(kBarWidth, kBarHeight);
  TSlider& slider = *placed.slider;
  QVariantMap up = slider.SaveDescription();
  // The new minimum 200 lies above the old maximum 100, so applying the minimum first would cross
  // the bounds on the way.
  up["MinValue"] = 200;
  up["MaxValue"] = 300;
  up["Value"] = 250;
  ASSERT_TRUE(slider.LoadDescription(up));
  EXPECT_EQ(slider.MinValue(), 200);
  EXPECT_EQ(slider.MaxValue(), 300);
  EXPECT_EQ(slider.Value(), 250);
  // (250 - 200) * 316 / 100 = 158 pixels from the start of the track at 6.
  EXPECT_EQ(slider.Thumb()->x(), 6 + 158);

  QVariantMap down = up;
  // Here the new maximum -50 lies below the old minimum 200, so applying the maximum first would
  // cross them instead.
  down["MinValue"] = -90;
  down["MaxValue"] = -50;
  down["Value"] = -70;
  ASSERT_TRUE(slider.LoadDescription(down));
  EXPECT_EQ(slider.MinValue(), -90);
  EXPECT_EQ(slider.MaxValue(), -50);
  EXPECT_EQ(slider.Value(), -70);
}

TEST(SliderDescription, LoadedPicturesAreFollowedByThumbAndRuler) {
  TSlider source;
  source.SetImageHThumb(Filled(24, 13, qRgb(0, 0, 200)));
  source.SetImageHRuler(Filled(12, 5, qRgb(0, 200, 0)));
  testing::PlacedSlider<> placed(kBarWidth, kBarHeight);
  TSlider& slider = *placed.slider;
  ASSERT_TRUE(slider.LoadDescription(source.SaveDescription()));
  EXPECT_EQ(slider.UserImages(), 0x03);
  // Two states share the 24 pixel picture, so the thumb is 12 wide, and the track shortens to
  // match.
  EXPECT_EQ(slider.Thumb()->size(), QSize(12, 13));
  EXPECT_EQ(slider.RulerImage().size(), QSize(325, 5));
  EXPECT_EQ(slider.TrackSpan(), 325 - 12);
}

struct BadEntry {
  const char* key;
  QVariant value;
};

TEST(SliderDescription, MalformedDescriptionIsRefusedAndChangesNothing) {
  const BadEntry cases[] = {
      {"Colour", 3},
      {"Orientation", QStringLiteral("soDiagonal")},
      {"Options", QStringList{"soSmooth", "soSparkle"}},
      {"Options", QStringLiteral("soSmooth")},
      {"Increment", 0},
      {"Increment", QStringLiteral("ten")},
      {"MaxValue", 5},  // below MinValue + Increment
      {"EdgeSize", -1},
      {"NumThumbStates", 3},
      {"UserImages", QByteArray("\x01\x02", 2)},
      {"UserImages", QByteArray(1, '\x10')},
      {"ImageHThumb", QStringLiteral("picture.png")},
  };
  testing::PlacedSlider<> placed(kBarWidth, kBarHeight);
  TSlider& slider = *placed.slider;
  slider.SetValue(40);
  const QVariantMap before = slider.SaveDescription();
  for (const BadEntry& c : cases) {
    SCOPED_TRACE(c.key);
    QVariantMap bad = before;
    // A valid change that sits beside the bad entry: if entries were applied before the check
    // finished, the value would move from 40 to 70 and the last comparison would fail.
    bad["Value"] = 70;
    // Replaces the entry where the key was already saved and adds it otherwise, as for Colour.
    bad.insert(QLatin1String(c.key), c.value);
    QString error;
    EXPECT_FALSE(slider.LoadDescription(bad, &error));
    EXPECT_TRUE(error.contains(QLatin1String(c.key))) << error.toStdString();
    EXPECT_EQ(slider.SaveDescription(), before);
  }
}

}  // namespace
}  // namespace sorvo::controls
