/*
 * Edits key=value text as a plain list of lines and moves such text between memory and disk.
 * Nothing is parsed in advance: each lookup scans the lines again through GroupLine, GroupEnd and
 * KeyLine, so line indexes hold only until the next insertion or removal. A caller reads a file,
 * changes the lines in memory and writes Text() back, and the disk stays untouched until that last
 * step. File errors leave through Fail as exceptions.
 */
#include "shell/desktopfile.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <stdexcept>

#include "platform/atomicfile.h"
#include "platform/fileerror.h"

namespace sorvo::shell {

namespace {

// The desktop's own files are small; a larger one is no file of this kind.
constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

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

// Expects a line that passed IsEntry. The first '=' splits it, so "a=b=c" has the key "a" and the
// value "b=c".
QString EntryKey(const QString& line) {
  return line.left(line.indexOf(u'=')).trimmed();
}

// Both arguments go into one arg call, which fills the places in a single pass, so a path that
// itself contains "%2" is not filled in again.
[[noreturn]] void Fail(const char* what, const QString& path, const QString& why) {
  throw std::runtime_error(QString::fromUtf8(what).arg(path, why).toStdString());
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  constexpr const char* kCannotWrite = "Не удалось записать файл %1: %2";
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    Fail(kCannotWrite, path, QStringLiteral("не удалось создать папку"));
  }
  std::string error;
  // The view gets an explicit size, so zero bytes in binary content do not cut it short.
  if (!platform::WriteFileAtomically(QFile::encodeName(path).toStdString(),
                                     std::string_view(bytes.constData(), bytes.size()), error)) {
    Fail(kCannotWrite, path, QString::fromStdString(error));
  }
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

// The first matching line wins, and a repeated group is searched only in its first occurrence.
// Value, SetValue and RemoveKey all go through here, so they agree on which line a key means.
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

bool DesktopFileText::GroupIsBare(const QString& group) const {
  const int header = GroupLine(group);
  return header >= 0 && GroupEnd(header) == header + 1;
}

// A key with nothing after '=' gives an empty string, not nullopt. The desktop undo depends on
// this difference: an empty kept value means there was no default before, while nullopt means
// nothing was kept.
std::optional<QString> DesktopFileText::Value(const QString& group, const QString& key) const {
  const int line = KeyLine(group, key);
  if (line < 0) return std::nullopt;
  const QString& text = lines_[line];
  return text.mid(text.indexOf(u'=') + 1).trimmed();
}

void DesktopFileText::SetValue(const QString& group, const QString& key, const QString& value) {
  if (const int line = KeyLine(group, key); line >= 0) {
    // Only the value between the blanks that surround it changes.
    QString& text = lines_[line];
    // For "k = old " start moves to 4 and end back to 7, so only "old" is replaced and the result
    // is "k = new ".
    qsizetype start = text.indexOf(u'=') + 1;
    while (start < text.size() && text[start].isSpace()) ++start;
    qsizetype end = text.size();
    while (end > start && text[end - 1].isSpace()) --end;
    text.replace(start, end - start, value);
    return;
  }
  const QString entry = key + u'=' + value;
  const int header = GroupLine(group);
  if (header < 0) {
    lines_ << u'[' + group + u']' << entry;
    return;
  }
  // After the group's last entry, so that blank lines before the next group stay there.
  int after = header;
  // With the header at 0, entries at 1 and 2 and a blank line at 3, after ends as 2 and the new
  // entry goes in at 3. In a group without entries it stays at the header, and the key lands
  // directly below it.
  for (int i = header + 1; i < GroupEnd(header); ++i) {
    if (IsEntry(lines_[i])) after = i;
  }
  lines_.insert(after + 1, entry);
}

void DesktopFileText::RemoveKey(const QString& group, const QString& key) {
  if (const int line = KeyLine(group, key); line >= 0) lines_.removeAt(line);
}

void DesktopFileText::RemoveGroup(const QString& group) {
  if (const int header = GroupLine(group); header >= 0) {
    lines_.remove(header, GroupEnd(header) - header);
  }
}

QString DesktopFileText::Text() const {
  QString text;
  for (const QString& line : lines_) text += line + u'\n';
  return text;
}

// Works character by character on the input, so the backslashes it adds are not doubled again.
QString DesktopValue(const QString& text) {
  QString value;
  for (const QChar c : text) {
    if (c == u'\\') {
      value += QStringLiteral("\\\\");
    } else if (c == u'\n') {
      value += QStringLiteral("\\n");
    } else if (c == u'\r') {
      value += QStringLiteral("\\r");
    } else if (c == u'\t') {
      value += QStringLiteral("\\t");
    } else {
      value += c;
    }
  }
  // One escape is enough for several leading blanks, since the rest then follow a visible
  // character and are no longer trimmed as blanks after '='.
  if (value.startsWith(u' ')) value.replace(0, 1, QStringLiteral("\\s"));
  return value;
}

QString ReadTextFile(const QString& path) {
  std::string error;
  const std::optional<std::string> bytes =
      platform::ReadRegularFile(QFile::encodeName(path).toStdString(), kMaxFileBytes, error);
  if (!bytes) {
    // No bytes and no error text is taken as a missing file and reads as empty text, so callers
    // can build a new file from it.
    if (error.empty()) return {};
    Fail("Не удалось прочитать файл %1: %2", path, QString::fromStdString(error));
  }
  return QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

void WriteTextFile(const QString& path, const QString& text) {
  WriteBytes(path, text.toUtf8());
}

void WriteBinaryFile(const QString& path, const QByteArray& bytes) {
  WriteBytes(path, bytes);
}

void RemoveFile(const QString& path) {
  // A file that is already gone counts as removed, which lets undo run when only some of its files
  // exist.
  if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) return;
  // Saved before the message is built, because later calls may overwrite errno.
  const int error = errno;
  Fail("Не удалось удалить файл %1: %2", path,
       platform::FileErrorReason(error, platform::FileAccess::Write));
}

}  // namespace sorvo::shell
