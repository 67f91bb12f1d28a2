#pragma once
// The text of a desktop-entry-style file (a desktop entry, mimeapps.list): groups in brackets and
// key=value lines. Changing a value touches only that key's value; every other line, comments and
// blank lines included, stays exactly as it was, so that an edit can be undone byte for byte.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace sorvo::shell {

class DesktopFileText {
 public:
  explicit DesktopFileText(const QString& text = QString());

  bool HasGroup(const QString& group) const;
  // Whether the group's header is followed by no line at all before the next group.
  bool GroupIsBare(const QString& group) const;
  // The raw value of a key (keys are case-sensitive; blanks around '=' are ignored), or none.
  std::optional<QString> Value(const QString& group, const QString& key) const;
  // Replaces the key's value where it stands (the blanks around it stay), or adds the key after
  // the last entry of its group, or adds the group with the key at the end.
  void SetValue(const QString& group, const QString& key, const QString& value);
  void RemoveKey(const QString& group, const QString& key);
  // The header and every line up to the next group.
  void RemoveGroup(const QString& group);

  bool IsEmpty() const { return lines_.isEmpty(); }
  // The text, each line ended by "\n".
  QString Text() const;

 private:
  // The line index of the group's header, or -1.
  int GroupLine(const QString& group) const;
  // The first line after the group's entries (the next header or the end), from its header.
  int GroupEnd(int header) const;
  int KeyLine(const QString& group, const QString& key) const;

  QStringList lines_;
};

// A string as the value of a desktop entry key: backslashes doubled, line breaks and tabs as
// their escapes, a leading blank kept by "\s".
QString DesktopValue(const QString& text);

// Reads a file as UTF-8 text (empty when missing); throws std::runtime_error naming the file when
// it exists but cannot be read or is no plain file.
QString ReadTextFile(const QString& path);
// Replaces a file as a whole (written to a temporary file, then renamed), creating its folder;
// throws std::runtime_error naming the file on failure, leaving the old file as it was.
void WriteTextFile(const QString& path, const QString& text);
void WriteBinaryFile(const QString& path, const QByteArray& bytes);
// Removes a file when it is there; throws std::runtime_error naming the file when it stays.
void RemoveFile(const QString& path);

}  // namespace sorvo::shell
