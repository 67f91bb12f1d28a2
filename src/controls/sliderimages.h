#pragma once
// The slider's pictures: the four default bitmaps, drawing with the transparent colour, and the
// pointing-hand cursor of the thumb.
#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPixmap>

namespace sorvo::controls {

// Which of the slider's four pictures; the value is the picture's bit in TSlider::UserImages.
enum class SliderImageIndex { ImageHThumb = 0, ImageHRuler = 1, ImageVThumb = 2, ImageVRuler = 3 };
inline constexpr int kSliderImageCount = 4;

// Pixels of this colour are left out when a slider picture is drawn.
inline constexpr QRgb kTransparentRgb = qRgb(128, 128, 0);  // olive

// The built-in picture for an index ("W95_HTB", "W95_HRL", "W95_VTB", "W95_VRL").
QImage DefaultSliderImage(SliderImageIndex index);

// A copy of image ready to draw: every pixel of the transparent colour becomes see-through.
QPixmap TransparentPixmap(const QImage& image, QColor transparent = QColor(kTransparentRgb));

// The thumb's pointing hand ("AD_HAND"), hot spot at the tip of the index finger. Made once per
// process.
const QCursor& SliderHandCursor();

}  // namespace sorvo::controls
