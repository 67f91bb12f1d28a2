#pragma once
// Whether this process has loaded any of the toolkit's image format plugins (SVG, GIF, JPEG, ...),
// which the first picture read with the format left to be guessed loads all at once.
#include <QByteArray>
#include <QFile>

namespace sorvo::test {

inline bool ImageFormatPluginsLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  return maps.readAll().contains("/imageformats/");
}

}  // namespace sorvo::test
