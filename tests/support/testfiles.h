#pragma once
// Reading and writing the files that tests prepare and inspect.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <string>
#include <string_view>

namespace sorvo::test {

// A file's bytes; "<missing>" when it cannot be read, so that a failed comparison names why.
inline std::string ReadFileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll().toStdString();
}
inline std::string ReadFileBytes(const std::string& path) {
  return ReadFileBytes(QString::fromStdString(path));
}

// Replaces a file's content with these bytes, making its folder first; false when that fails.
[[nodiscard]] inline bool WriteFileBytes(const QString& path, std::string_view bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const auto size = static_cast<qint64>(bytes.size());
  return file.write(bytes.data(), size) == size;
}
[[nodiscard]] inline bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  return WriteFileBytes(QString::fromStdString(path), bytes);
}

}  // namespace sorvo::test
