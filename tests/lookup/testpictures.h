#pragma once
// Pictures made for the tests of covers: sound ones of a colour, and what a hostile one looks
// like.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QtEndian>

namespace sorvo::test {

inline QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

inline QImage Filled(int width, int height, QColor colour = QColor(200, 40, 40)) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The CRC of a PNG chunk (its type and data), as the format defines it.
inline quint32 PngCrc(QByteArrayView bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// A small PNG whose header, checksum and all, claims other sides: what a decompression bomb
// looks like to a reader before it decodes.
inline QByteArray ClaimingSides(quint32 width, quint32 height) {
  QByteArray png = Encoded(Filled(8, 8), "PNG");
  // The signature (8), the IHDR chunk's length (4) and type (4), then width and height.
  qToBigEndian(width, png.data() + 16);
  qToBigEndian(height, png.data() + 20);
  qToBigEndian(PngCrc(QByteArrayView(png).sliced(12, 17)), png.data() + 29);
  return png;
}

}  // namespace sorvo::test
