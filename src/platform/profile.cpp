#include "platform/profile.h"
#include "diag/diagnostics.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <iostream>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/fileerror.h"

namespace sorvo::platform {
namespace {

// The file's lines as Windows-1251 bytes, without their line ends.
using Lines = std::vector<std::string>;

QString ToQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

Lines SplitLines(const QByteArray& bytes) {
  Lines lines;
  std::string_view rest(bytes.constData(), std::size_t(bytes.size()));
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

// The name of the section that a line opens: the text between "[" and the first "]" (or the
// line's end), blanks removed.
std::optional<std::string_view> SectionOf(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
  return Trim(trimmed.substr(1, trimmed.find(']') - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;  // raw, as after the "="
};

// A "Key=Value" line; comment lines (";") and lines without "=" give no key.
std::optional<KeyLine> KeyOf(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(line.substr(0, equals)), line.substr(equals + 1)};
}

// Names compare in the file's code page, without regard to the case of Latin or Cyrillic letters.
bool SameName(std::string_view stored, const std::string& wanted1251) {
  return ToQString(Cp1251ToUtf8(stored))
             .compare(ToQString(Cp1251ToUtf8(wanted1251)), Qt::CaseInsensitive) == 0;
}

struct Position {
  std::optional<std::size_t> section;  // the section's header line
  std::size_t sectionEnd = 0;          // one past the section's last line
  std::optional<std::size_t> key;      // the key's line
};

// Finds the first section of that name and the first line of the key in it.
Position Find(const Lines& lines, const std::string& section1251, const std::string& key1251) {
  Position found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionOf(lines[i]);
    if (!name || !SameName(*name, section1251)) continue;
    found.section = i;
    found.sectionEnd = lines.size();
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      if (SectionOf(lines[j])) {
        found.sectionEnd = j;
        break;
      }
      const auto keyLine = KeyOf(lines[j]);
      if (!found.key && keyLine && SameName(keyLine->key, key1251)) found.key = j;
    }
    break;
  }
  return found;
}

// Far beyond a catalogue file of 99 tracks with the longest titles and comments.
constexpr std::size_t kMaxProfileBytes = 4 * 1024 * 1024;

// Told once per file and reason, since every key of a catalogue is read on its own.
void ReportUnreadable(const std::string& fileName, const std::string& error) {
  if (error.empty()) return;
  static std::mutex mutex;
  static std::string lastReported;
  const std::lock_guard lock(mutex);
  const std::string report = fileName + ": " + error;
  if (report == lastReported) return;
  lastReported = report;
  diag::Report(diag::Severity::Warning, diag::Layer::Platform,
               report + "; its values are not read");
}

std::string WriteError(const std::string& fileName, const QString& reason) {
  return "Не удалось записать файл " + fileName + ": " + reason.toStdString();
}

// The name as stored in the file; throws when it could not be read back as the same name.
std::string StorableName(const std::string& name, std::string_view forbidden, const char* what,
                         const std::string& fileName) {
  const bool bad = name.empty() || name.find_first_of(forbidden) != std::string::npos ||
                   name.find_first_of("\r\n") != std::string::npos || Trim(name) != name;
  if (bad) {
    throw ProfileError(WriteError(fileName, QStringLiteral("недопустимое имя %1 \"%2\"")
                                                .arg(QString::fromUtf8(what), ToQString(name))));
  }
  return Utf8ToCp1251(name);
}

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& fileName) {
  std::string error;
  const std::optional<std::string> bytes = ReadRegularFile(fileName, kMaxProfileBytes, error);
  if (!bytes) {
    ReportUnreadable(fileName, error);
    return defaultValue;
  }
  const Lines lines = SplitLines(QByteArray::fromStdString(*bytes));
  const Position found = Find(lines, Utf8ToCp1251(section), Utf8ToCp1251(key));
  if (!found.key) return defaultValue;

  std::string_view value = Trim(KeyOf(lines[*found.key])->value);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  // One byte is one character in the file's code page.
  return Cp1251ToUtf8(value.substr(0, kProfileValueMaxLength));
}

namespace {

// Sets one key in the file's lines.
void SetKey(Lines& lines, const ProfileEntry& entry, const std::string& fileName) {
  const std::string section1251 = StorableName(entry.section, "]", "раздела", fileName);
  const std::string key1251 = StorableName(entry.key, "=", "ключа", fileName);
  if (key1251.front() == '[' || key1251.front() == ';') {
    throw ProfileError(WriteError(
        fileName, QStringLiteral("недопустимое имя ключа \"%1\"").arg(ToQString(entry.key))));
  }
  std::string value1251 = Utf8ToCp1251(entry.value);
  for (char& ch : value1251) {
    if (ch == '\r' || ch == '\n') ch = ' ';
  }

  const Position found = Find(lines, section1251, key1251);
  if (found.key) {
    // The key keeps its spelling and place; only the value changes.
    const std::string storedKey(KeyOf(lines[*found.key])->key);
    lines[*found.key] = storedKey + "=" + value1251;
  } else if (found.section) {
    // After the section's last non-blank line, so blank lines that part sections stay between.
    std::size_t insertAt = found.sectionEnd;
    while (insertAt > *found.section + 1 && Trim(lines[insertAt - 1]).empty()) --insertAt;
    lines.insert(lines.begin() + std::ptrdiff_t(insertAt), key1251 + "=" + value1251);
  } else {
    lines.push_back("[" + section1251 + "]");
    lines.push_back(key1251 + "=" + value1251);
  }
}

}  // namespace

void WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& fileName) {
  WritePrivateProfileStrings({{section, key, value}}, fileName);
}

void WritePrivateProfileStrings(const std::vector<ProfileEntry>& entries,
                                const std::string& fileName) {
  Lines lines;
  std::string error;
  if (const auto bytes = ReadRegularFile(fileName, kMaxProfileBytes, error)) {
    lines = SplitLines(QByteArray::fromStdString(*bytes));
  } else if (!error.empty()) {
    // What failed is the write the caller asked for, whatever kept the old file from being read.
    throw ProfileError(WriteError(fileName, QString::fromStdString(error)));
  }
  for (const ProfileEntry& entry : entries) SetKey(lines, entry, fileName);

  QByteArray bytes;
  for (const std::string& line : lines) {
    bytes.append(line.data(), qsizetype(line.size()));
    bytes.append("\r\n");
  }
  if (!WriteFileAtomically(fileName, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                           error)) {
    throw ProfileError(WriteError(fileName, QString::fromStdString(error)));
  }
}

bool ProfileFileExists(const std::string& fileName) {
  return QFileInfo(ToQString(fileName)).isFile();
}

}  // namespace sorvo::platform
