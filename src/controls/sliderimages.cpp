#include "controls/sliderimages.h"

#include <QFile>
#include <QImageReader>
#include <QString>
#include <array>

// Resources of a static library must be registered explicitly; the macro has to be used at
// global scope.
static void InitControlsResources() {
  Q_INIT_RESOURCE(controls);
}

namespace sorvo::controls {

namespace {

void EnsureResources() {
  static const bool done = [] {
    InitControlsResources();
    return true;
  }();
  (void)done;
}

// Where the index finger's tip lies in AD_HAND.png (see resources/slider/make_images.py).
constexpr int kHandHotX = 5;
constexpr int kHandHotY = 0;

// The pictures are PNG files, read by Qt's own reader. A reader left to guess the format, or
// even one told it, first loads every image format plugin of the machine to ask them.
QImage ReadPng(const QString& path) {
  QImageReader reader(path, QByteArrayLiteral("png"));
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace

QImage DefaultSliderImage(SliderImageIndex index) {
  EnsureResources();
  static constexpr std::array<const char*, kSliderImageCount> kNames = {
      ":/slider/W95_HTB.png", ":/slider/W95_HRL.png", ":/slider/W95_VTB.png",
      ":/slider/W95_VRL.png"};
  const QImage image = ReadPng(QString::fromLatin1(kNames.at(static_cast<std::size_t>(index))));
  Q_ASSERT(!image.isNull());
  return image.convertToFormat(QImage::Format_RGB32);
}

QPixmap TransparentPixmap(const QImage& image, QColor transparent) {
  if (image.isNull()) return {};
  QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = transparent.rgb() & RGB_MASK;
  for (int y = 0; y < argb.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if ((line[x] & RGB_MASK) == key) line[x] = 0;
    }
  }
  return QPixmap::fromImage(argb);
}

const QCursor& SliderHandCursor() {
  // Kept for the life of the process on purpose: a static pixmap must not be destroyed after
  // the application object.
  static const QCursor* const cursor = [] {
    EnsureResources();
    return new QCursor(QPixmap::fromImage(ReadPng(QStringLiteral(":/slider/AD_HAND.png"))),
                       kHandHotX, kHandHotY);
  }();
  return *cursor;
}

}  // namespace sorvo::controls
