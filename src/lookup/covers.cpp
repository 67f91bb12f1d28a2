#include "lookup/covers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include "disc/cditems.h"

namespace sorvo::lookup {
namespace {

// A picture file larger than this is no cover.
constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;
// The largest sides decoded: the header says them before any decoding, so that a small file
// that claims a huge picture (a decompression bomb) is refused unread.
constexpr int kMaxSide = 6000;
constexpr qint64 kMaxPixels = 24'000'000;
// What the image reader may allocate at most, whatever a file claims.
constexpr int kAllocationLimitMb = 128;
// The kept cover's longest side: enough for the media controls' large view.
constexpr int kKeptSide = 500;

}  // namespace

QString CoverFileFor(const QString& ident) {
  return QDir(disc::TCD::CatalogueFolder())
      .filePath(QStringLiteral("covers/") + disc::CatalogueFileNameFor(ident) +
                QStringLiteral(".jpg"));
}

QString KeptCoverFile(const QString& ident) {
  if (ident.isEmpty()) return {};
  const QString file = CoverFileFor(ident);
  return QFileInfo(file).isFile() ? file : QString();
}

bool DecodeCover(const QByteArray& picture, QImage& image, QString& why) {
  if (picture.isEmpty() || picture.size() > kMaxPictureBytes) {
    why = QStringLiteral("Обложка не принята: файл пуст или слишком велик.");
    return false;
  }
  QBuffer buffer;
  buffer.setData(picture);
  buffer.open(QIODevice::ReadOnly);
  QImageReader::setAllocationLimit(kAllocationLimitMb);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format();
  if (format != "png" && format != "jpeg") {
    why = QStringLiteral("Обложка не принята: это не рисунок PNG или JPEG.");
    return false;
  }
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide ||
      qint64{size.width()} * size.height() > kMaxPixels) {
    why = QStringLiteral("Обложка не принята: рисунок слишком велик.");
    return false;
  }
  // Scaled while it is read where the format can, so that no more than the kept size is made.
  if (std::max(size.width(), size.height()) > kKeptSide)
    reader.setScaledSize(size.scaled(kKeptSide, kKeptSide, Qt::KeepAspectRatio));
  image = reader.read();
  if (image.isNull()) {
    why = QStringLiteral("Обложка не принята: рисунок повреждён.");
    return false;
  }
  if (std::max(image.width(), image.height()) > kKeptSide)
    image = image.scaled(kKeptSide, kKeptSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return true;
}

bool KeepCover(const QString& ident, const QByteArray& picture, QString& why) {
  QImage image;
  if (!DecodeCover(picture, image, why)) return false;
  const QString file = CoverFileFor(ident);
  QSaveFile target(file);
  if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !target.open(QIODevice::WriteOnly) ||
      !image.convertToFormat(QImage::Format_RGB32).save(&target, "JPEG", 90) || !target.commit()) {
    why = QStringLiteral("Не удалось записать обложку в файл %1.").arg(file);
    return false;
  }
  return true;
}

bool KeepCoverFromFile(const QString& ident, const QString& file, QString& why) {
  QFile source(file);
  if (!source.open(QIODevice::ReadOnly)) {
    why = QStringLiteral("Не удалось прочитать файл %1.").arg(file);
    return false;
  }
  if (source.size() > kMaxPictureBytes) {
    why = QStringLiteral("Обложка не принята: файл пуст или слишком велик.");
    return false;
  }
  return KeepCover(ident, source.read(kMaxPictureBytes), why);
}

}  // namespace sorvo::lookup
