#include "shell/desktopfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace sorvo::shell {

namespace {

bool IsHeader(const QString& line) {
  const QString trimmed = line.trimmed();
  return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

QString HeaderName(const QString& line) {
  const QString trimmed = line.trimmed();
  return trimmed.mid(1, trimmed.size() - 2);
}

bool IsEntry(const QString& line) {
  const QString trimmed = line.trimmed();
  return !trimmed.isEmpty() && !trimmed.startsWith(u'#') && trimmed.contains(u'=');
}

QString EntryKey(const QString& line) {
  return line.left(line.indexOf(u'=')).trimmed();
}

}  // namespace

DesktopFileText::DesktopFileText(const QString& text) {
  if (text.isEmpty()) return;
  lines_ = text.split(u'\n');
  // The line end of the last line gives no line of its own.
  if (lines_.back().isEmpty()) lines_.removeLast();
  for (QString& line : lines_) {
    if (line.endsWith(u'\r')) line.chop(1);
  }
}

int DesktopFileText::GroupLine(const QString& group) const {
  for (int i = 0; i < lines_.size(); ++i) {
    if (IsHeader(lines_[i]) && HeaderName(lines_[i]) == group) return i;
  }
  return -1;
}

int DesktopFileText::GroupEnd(int header) const {
  int i = header + 1;
  while (i < lines_.size() && !IsHeader(lines_[i])) ++i;
  return i;
}

int DesktopFileText::KeyLine(const QString& group, const QString& key) const {
  const int header = GroupLine(group);
  if (header < 0) return -1;
  const int end = GroupEnd(header);
  for (int i = header + 1; i < end; ++i) {
    if (IsEntry(lines_[i]) && EntryKey(lines_[i]) == key) return i;
  }
  return -1;
}

bool DesktopFileText::HasGroup(const QString& group) const {
  return GroupLine(group) >= 0;
}

std::optional<QString> DesktopFileText::Value(const QString& group, const QString& key) const {
  const int line = KeyLine(group, key);
  if (line < 0) return std::nullopt;
  const QString& text = lines_[line];
  return text.mid(text.indexOf(u'=') + 1).trimmed();
}

void DesktopFileText::SetValue(const QString& group, const QString& key, const QString& value) {
  const QString entry = key + u'=' + value;
  if (const int line = KeyLine(group, key); line >= 0) {
    lines_[line] = entry;
    return;
  }
  const int header = GroupLine(group);
  if (header < 0) {
    lines_ << u'[' + group + u']' << entry;
    return;
  }
  // After the group's last entry, so that blank lines before the next group stay there.
  int after = header;
  for (int i = header + 1; i < GroupEnd(header); ++i) {
    if (IsEntry(lines_[i])) after = i;
  }
  lines_.insert(after + 1, entry);
}

void DesktopFileText::RemoveKey(const QString& group, const QString& key) {
  if (const int line = KeyLine(group, key); line >= 0) lines_.removeAt(line);
}

QString DesktopFileText::Text() const {
  QString text;
  for (const QString& line : lines_) text += line + u'\n';
  return text;
}

QString ReadTextFile(const QString& path) {
  QFile file(path);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(QStringLiteral("Не удалось прочитать файл %1: %2")
                                 .arg(path, file.errorString())
                                 .toStdString());
  }
  return QString::fromUtf8(file.readAll());
}

void WriteTextFile(const QString& path, const QString& text) {
  const auto fail = [&](const QString& why) {
    throw std::runtime_error(
        QStringLiteral("Не удалось записать файл %1: %2").arg(path, why).toStdString());
  };
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) fail(QStringLiteral("нет доступа к папке"));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
  file.write(text.toUtf8());
  if (!file.commit()) fail(file.errorString());
}

}  // namespace sorvo::shell
