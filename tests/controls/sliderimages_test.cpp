// The slider's own pictures are read without loading the toolkit's image format plugins.
#include <gtest/gtest.h>

#include "controls/sliderimages.h"
#include "support/imageplugins.h"

namespace sorvo::controls {
namespace {

TEST(SliderImagesTest, PicturesAndCursorAreReadByTheToolkitsOwnReader) {
  if (test::ImageFormatPluginsLoaded())
    GTEST_SKIP() << "an earlier test in this process loaded them";
  for (const SliderImageIndex index :
       {SliderImageIndex::ImageHThumb, SliderImageIndex::ImageHRuler, SliderImageIndex::ImageVThumb,
        SliderImageIndex::ImageVRuler}) {
    EXPECT_FALSE(DefaultSliderImage(index).isNull());
  }
  const QCursor& hand = SliderHandCursor();
  EXPECT_FALSE(hand.pixmap().isNull());
  EXPECT_EQ(hand.hotSpot(), QPoint(5, 0));
  EXPECT_FALSE(test::ImageFormatPluginsLoaded());
}

}  // namespace
}  // namespace sorvo::controls
