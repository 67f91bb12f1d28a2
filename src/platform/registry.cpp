/*
 * Keeps a tree of registry-style keys and values in one REGEDIT4 text file. ReadStore and
 * ParseStore turn the file into a RegistryDocument; changes go through UpdateStore, which locks,
 * reads the file afresh, applies the change, and replaces the file with what Serialize makes of
 * the document. A Registry answers value reads from a snapshot taken by OpenKey and renewed by its
 * own writes. After BeginBatch, writes collect in the snapshot and in a pending list until
 * StorePending, run by CloseKey, DeleteValue or the destructor, puts them in the file together.
 * WriteTextsTogether goes to UpdateStore directly, without an open key.
 */
#include "platform/registry.h"
#include "diag/diagnostics.h"
#include "platform/registryexport.h"
#include "platform/registrytexts.h"

#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QScopeGuard>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace sorvo::platform {

namespace detail {

struct RegistryValue {
  std::string name;  // "" for the key's default value
  RegistryValueKind kind = RegistryValueKind::String;
  // The raw 32 bits of a Dword; ReadInteger hands them out as a signed number.
  std::uint32_t dword = 0;
  std::string text;  // the UTF-8 text of a string; the data as written in the file for Other
};

// The index holds positions in values, so a value may be appended without harm, but removing one
// shifts those after it and needs ReindexValues.
struct RegistryKey {
  std::string path;  // full path, the root's name first
  std::vector<RegistryValue> values;
  // values by their case-folded name, so that reading a key of many values stays linear
  std::unordered_map<std::string, std::size_t> valueIndex;
};

// The index holds positions in keys. Keys are appended and not removed here; code that removed one
// would have to rebuild the index. An append can move the whole vector, so a pointer or reference
// to a key does not outlive the next AddKey that adds one.
struct RegistryDocument {
  std::vector<RegistryKey> keys;  // in the order of the file, new keys last
  // keys by their case-folded path, so that reading a store of many keys stays linear
  std::unordered_map<std::string, std::size_t> keyIndex;
};

}  // namespace detail

namespace {

using detail::RegistryDocument;
using detail::RegistryKey;
using detail::RegistryValue;
namespace fs = std::filesystem;

constexpr std::string_view kHeader = "REGEDIT4";
// How long a change waits for another process to finish with the store before it fails.
constexpr auto kLockTimeout = std::chrono::seconds(10);
// Far beyond any store the program writes; a larger file is no store of ours.
constexpr std::size_t kMaxStoreBytes = 8 * 1024 * 1024;

// ---- text helpers ----

std::string_view Trim(std::string_view text) {
  // Some character is known to be no blank once first is found, so the second search cannot fail.
  // For "  a b " first is 2 and the last is 4, giving a length of 3.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

QString QStr(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Registry names compare without regard to letter case.
QString Folded(std::string_view name) {
  return QStr(name).toCaseFolded();
}

// Both sides are folded, so the result does not depend on which one has the capitals; stored
// spellings stay untouched.
bool SameName(std::string_view a, std::string_view b) {
  return Folded(a) == Folded(b);
}

bool IsUtf8(std::string_view text) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder works when its result is converted to a QString, so this otherwise unused variable
  // is what makes hasError() mean something. The stateless flag makes a sequence cut off at the
  // end count as an error instead of waiting for more bytes.
  const QString decoded = decoder(QByteArrayView(text.data(), qsizetype(text.size())));
  return !decoder.hasError();
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         QStr(text.substr(0, prefix.size())).compare(QStr(prefix), Qt::CaseInsensitive) == 0;
}

// ---- the document ----

// The key for an index: the name's case-folded UTF-8 bytes.
std::string FoldedKey(std::string_view name) {
  return Folded(name).toStdString();
}

// Finds a key that has its own entry. A key known just through a key below it gives null here
// although KeyPresent says it is there.
RegistryKey* FindKey(RegistryDocument& doc, std::string_view path) {
  const auto found = doc.keyIndex.find(FoldedKey(path));
  return found == doc.keyIndex.end() ? nullptr : &doc.keys[found->second];
}

// Returns the key of that path, appending it when missing. The size taken before the append is the
// new key's position. A key already there keeps its spelling and its values, so a key header
// repeated in a file merges into the first one.
RegistryKey& AddKey(RegistryDocument& doc, const std::string& path) {
  const auto [found, added] = doc.keyIndex.try_emplace(FoldedKey(path), doc.keys.size());
  if (added) doc.keys.push_back({path, {}, {}});
  return doc.keys[found->second];
}

const RegistryValue* FindValueIn(const RegistryKey& key, std::string_view name) {
  const auto found = key.valueIndex.find(FoldedKey(name));
  return found == key.valueIndex.end() ? nullptr : &key.values[found->second];
}

// Rebuilds the positions after values were erased from the vector, since an index entry left as it
// was would point at a neighbour or past the end.
void ReindexValues(RegistryKey& key) {
  key.valueIndex.clear();
  for (std::size_t i = 0; i < key.values.size(); ++i) {
    key.valueIndex.try_emplace(FoldedKey(key.values[i].name), i);
  }
}

// A key exists when it was created or when a key below it was.
bool KeyPresent(const RegistryDocument& doc, std::string_view path) {
  const QString folded = Folded(path);
  // The trailing backslash limits the match to whole path parts: with only
  // "HKEY_CURRENT_USER\Software\A" stored, "HKEY_CURRENT_USER\software" is present but
  // "HKEY_CURRENT_USER\Soft" is not.
  const QString below = folded + u'\\';
  for (const RegistryKey& key : doc.keys) {
    const QString stored = Folded(key.path);
    if (stored == folded || stored.startsWith(below)) return true;
  }
  return false;
}

// The last write of a name wins but stays at the position of the first, so the order in the file
// is stable. The kind is replaced along with the data: a text can become a dword.
void SetValue(RegistryKey& key, const RegistryValue& value) {
  const auto [found, added] = key.valueIndex.try_emplace(FoldedKey(value.name), key.values.size());
  if (added) {
    key.values.push_back(value);
    return;
  }
  RegistryValue& stored = key.values[found->second];
  const std::string name = stored.name;  // the stored spelling stays
  stored = value;
  stored.name = name;
}

// ---- reading the store format ----

// A quoted text starting at text[pos] == '"', with \\ and \" as the only escapes. On success pos
// is past the closing quote.
std::optional<std::string> ParseQuoted(std::string_view text, std::size_t& pos) {
  // pos moves on success alone. For the six characters "a\\b" with their quotes, the result is a\b
  // and pos becomes 6.
  std::string out;
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '"') {
      pos = i + 1;
      return out;
    }
    if (ch == '\\') {
      // A backslash at the end, or before anything but a backslash or a quote, makes the whole
      // text unreadable rather than being taken literally.
      if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"')) return std::nullopt;
      out += text[++i];
      continue;
    }
    out += ch;
  }
  return std::nullopt;
}

// "43,00,ff" (blanks allowed around the bytes; nothing at all is no bytes).
std::optional<std::string> ParseHexBytes(std::string_view text) {
  std::string bytes;
  text = Trim(text);
  // No bytes is a valid result, distinct from the nullopt of unreadable text.
  if (text.empty()) return bytes;
  while (true) {
    const auto comma = text.find(',');
    const std::string_view item = Trim(text.substr(0, comma));
    // A trailing comma also ends here: "43," leaves an empty last item of size 0.
    if (item.size() != 2) return std::nullopt;
    unsigned value = 0;
    for (const char ch : item) {
      const int digit = (ch >= '0' && ch <= '9')   ? ch - '0'
                        : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                        : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                   : -1;
      if (digit < 0) return std::nullopt;
      // Two digits make one byte: "4f" gives 4 * 16 + 15 = 79.
      value = value * 16 + unsigned(digit);
    }
    bytes += static_cast<char>(value);
    if (comma == std::string_view::npos) return bytes;
    text.remove_prefix(comma + 1);
  }
}

struct ParsedValue {
  std::optional<RegistryValue> value;
  std::string problem;  // why the line cannot be read, when there is no value
};

struct ValueLineParts {
  std::string name;
  // A view into the line that was split, so that line must stay alive and unchanged while the data
  // is in use.
  std::string_view data;  // after the "=", blanks removed
};

// Splits a value line into its name ("@" being the default value's) and its data.
std::optional<ValueLineParts> SplitValueLine(std::string_view line, std::string& problem) {
  ValueLineParts parts;
  std::size_t pos = line.find_first_not_of(" \t");
  // A line of blanks has no first character; with pos at the end it falls through to the last
  // branch and is reported.
  if (pos == std::string_view::npos) pos = line.size();
  // The name is left empty, which is how the default value is stored throughout.
  if (pos < line.size() && line[pos] == '@') {
    ++pos;
  } else if (pos < line.size() && line[pos] == '"') {
    auto name = ParseQuoted(line, pos);
    if (!name) {
      problem = "unreadable value name";
      return std::nullopt;
    }
    parts.name = std::move(*name);
  } else {
    problem = "neither a key, a value nor a comment";
    return std::nullopt;
  }
  const std::string_view rest = Trim(line.substr(pos));
  if (rest.empty() || rest.front() != '=') {
    problem = "no \"=\" after the value name";
    return std::nullopt;
  }
  // May be empty, as in "name"= with nothing after it; ParseValueLine then refuses it as an
  // unknown kind of data.
  parts.data = Trim(rest.substr(1));
  return parts;
}

// Chooses the kind by how the data begins: a quote, "dword:" or "hex". The form matters for the
// hex texts alone, whose bytes depend on which kind of export wrote them.
ParsedValue ParseValueLine(std::string_view line, RegistryExportForm form) {
  std::string problem;
  const std::optional<ValueLineParts> parts = SplitValueLine(line, problem);
  if (!parts) return {std::nullopt, problem};
  RegistryValue value;
  value.name = parts->name;
  const std::string_view data = parts->data;

  if (!data.empty() && data.front() == '"') {
    std::size_t end = 0;
    auto text = ParseQuoted(data, end);
    // Anything but blanks after the closing quote makes the value unreadable, so that no part of
    // the line is dropped unnoticed.
    if (!text || !Trim(data.substr(end)).empty()) return {std::nullopt, "unreadable text"};
    value.kind = RegistryValueKind::String;
    value.text = std::move(*text);
    return {value, {}};
  }
  if (StartsWithNoCase(data, "dword:")) {
    const std::string_view digits = data.substr(6);
    // At most 8 digits keep the number within 32 bits, and the digit check below rules out signs,
    // blanks and "0x", so the std::stoul that follows cannot throw. "0000000a" gives 10.
    bool ok = !digits.empty() && digits.size() <= 8;
    for (const char ch : digits) ok = ok && std::isxdigit(static_cast<unsigned char>(ch));
    if (!ok) return {std::nullopt, "a dword needs 1 to 8 hex digits"};
    value.kind = RegistryValueKind::Dword;
    value.dword = static_cast<std::uint32_t>(std::stoul(std::string(digits), nullptr, 16));
    return {value, {}};
  }
  if (StartsWithNoCase(data, "hex")) {
    const auto colon = data.find(':');
    const std::string_view type = data.substr(0, colon);
    const std::optional<std::string> bytes =
        colon == std::string_view::npos ? std::nullopt : ParseHexBytes(data.substr(colon + 1));
    // The bytes of the kinds kept as Other are checked here too, so malformed hex is reported
    // instead of being carried along.
    if (!bytes) return {std::nullopt, "unreadable hex bytes"};
    if (SameName(type, "hex(1)") || SameName(type, "hex(2)")) {
      auto text = RegistryExportText(*bytes, form);
      if (!text) return {std::nullopt, "the bytes are no text"};
      value.kind =
          SameName(type, "hex(1)") ? RegistryValueKind::String : RegistryValueKind::ExpandString;
      value.text = std::move(*text);
      return {value, {}};
    }
    // Binary, multi-string and the other kinds: kept as they stand, never read.
    value.kind = RegistryValueKind::Other;
    // The data with its continuation lines already joined. DataText writes it back unchanged, so
    // long binary data comes out on one line after a save.
    value.text = std::string(data);
    return {value, {}};
  }
  return {std::nullopt, "unknown kind of data"};
}

// "HKEY_CURRENT_USER\Software\..." with the root's name in upper case, or nothing for a path that
// names no root or has an empty part.
std::optional<std::string> ParseKeyPath(std::string_view text) {
  // Only the root's spelling is normalised; the parts below it keep theirs.
  // "hkey_current_user\Software\X" becomes "HKEY_CURRENT_USER\Software\X".
  static constexpr std::string_view kRoots[] = {"HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT",
                                                "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                                "HKEY_CURRENT_CONFIG"};
  const auto slash = text.find('\\');
  const std::string_view rootName = text.substr(0, slash);
  std::string path;
  for (const std::string_view root : kRoots) {
    if (SameName(rootName, root)) path = root;
  }
  if (path.empty()) return std::nullopt;
  // The root by itself is a valid key.
  if (slash == std::string_view::npos) return path;
  std::string_view rest = text.substr(slash + 1);
  while (true) {
    const auto next = rest.find('\\');
    const std::string_view part = rest.substr(0, next);
    // An empty part comes from two backslashes in a row or from one at the end.
    if (part.empty()) return std::nullopt;
    path += '\\';
    path += part;
    if (next == std::string_view::npos) return path;
    rest.remove_prefix(next + 1);
  }
}

// A line as a report shows it: printable and short. A binary file read as a store would
// otherwise put all its bytes, control characters included, on standard error.
std::string Excerpt(std::string_view line) {
  // Counted in bytes. A UTF-8 line may run up to 3 bytes over to finish its last character, so at
  // most 63 are shown before the dots.
  constexpr std::size_t kMaxShown = 60;
  const bool utf8 = IsUtf8(line);
  std::string shown;
  std::size_t i = 0;
  for (; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    // A cut falls between characters, not inside one.
    if (shown.size() >= kMaxShown && (!utf8 || (byte & 0xC0) != 0x80)) break;
    const bool control = byte < 0x20 || byte == 0x7F;
    // In a line that is not UTF-8 each byte from 0x80 up becomes '?', since passing it on would
    // make the report itself invalid text.
    shown += control || (byte >= 0x80 && !utf8) ? '?' : static_cast<char>(byte);
  }
  if (i < line.size()) shown += "...";
  return shown;
}

// A non-empty list of problems tells UpdateStore that the file holds text the document does not
// account for, so a copy is due before the file is replaced.
struct ParseResult {
  RegistryDocument doc;
  std::vector<std::string> problems;  // "line N: why: text"
};

ParseResult ParseStore(std::string_view bytes) {
  ParseResult result;
  // Our own UTF-8 form, or an export that regedit wrote on Windows (platform/registryexport.h).
  const DecodedRegistryExport decoded = DecodeRegistryExport(bytes);
  std::string_view text = decoded.text;
  RegistryExportForm form = RegistryExportForm::Regedit4;

  std::vector<std::string_view> lines;
  // The lines are views, not copies, so the decoded text has to stay in place until the loop below
  // is done. Empty text gives no lines, hence an empty document without problems. A last line
  // without a line end is still taken.
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }

  // Indexes count from 0, the reported line numbers from 1.
  const auto problem = [&](std::size_t index, std::string_view why, std::string_view line) {
    result.problems.push_back("line " + std::to_string(index + 1) + ": " + std::string(why) + ": " +
                              Excerpt(line));
  };
  bool headerSeen = false;
  // Index into doc.keys; kNoKey before the first key. (A plain index rather than an optional:
  // the optimiser warns falsely about an optional's value here.)
  constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);
  std::size_t currentKey = kNoKey;
  // Such values are dropped without a report of their own, since the report of the header already
  // covers them.
  bool inSkippedKey = false;  // the values of a key header that was reported
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = Trim(lines[i]);
    if (line.empty()) continue;
    if (!headerSeen) {
      // Set whether or not the line is a header, so a missing header is reported once, at the
      // first line that is not blank.
      headerSeen = true;
      if (const auto header = RegistryExportHeader(line, decoded)) {
        form = *header;
        continue;
      }
      // There is no continue here: a first line that is not a header is still read as a key or
      // value, so a file lacking just its header keeps all its settings.
      problem(i, "the file does not start with REGEDIT4", line);
    }
    if (line.front() == ';') continue;
    if (line.front() == '[') {
      // A lone "[" does not end in "]", so size() - 2 is computed for at least two characters and
      // cannot wrap around.
      const auto path =
          line.back() == ']' ? ParseKeyPath(line.substr(1, line.size() - 2)) : std::nullopt;
      if (!path) {
        problem(i, "unreadable key, skipped with its values", line);
        currentKey = kNoKey;
        inSkippedKey = true;
        continue;
      }
      currentKey = std::size_t(&AddKey(result.doc, *path) - result.doc.keys.data());
      inSkippedKey = false;
      continue;
    }
    // Long hex data continues on the next lines after a trailing backslash.
    std::string logical(line);
    std::string ignored;
    const auto parts = SplitValueLine(logical, ignored);
    // Settled before the joining starts, because parts->data looks into logical, which the loop
    // changes. Other data is not joined: a broken text that ends in a backslash must not swallow
    // the next line.
    const bool hexData = parts && StartsWithNoCase(parts->data, "hex");
    while (hexData && logical.ends_with('\\') && i + 1 < lines.size()) {
      logical.pop_back();
      logical += Trim(lines[++i]);
    }
    // Tested after the joining, so that a value dropped for want of a key takes its continuation
    // lines with it.
    if (currentKey == kNoKey) {
      if (!inSkippedKey) problem(i, "a value outside of any key", line);
      continue;
    }
    ParsedValue parsed = ParseValueLine(logical, form);
    if (!parsed.value) {
      problem(i, parsed.problem, logical);
      continue;
    }
    // A name that occurs twice under one key ends up once, with the data of the later line.
    SetValue(result.doc.keys[currentKey], *parsed.value);
  }
  return result;
}

// ---- writing the store format ----

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '\\' || ch == '"') out += '\\';
    out += ch;
  }
  return out + "\"";
}

std::string HexBytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char byte : bytes) {
    if (!out.empty()) out += ',';
    // The cast matters where char is signed: a byte from 0x80 up would otherwise shift to a
    // negative index into the digits.
    out += kDigits[static_cast<unsigned char>(byte) >> 4];
    out += kDigits[static_cast<unsigned char>(byte) & 0xF];
  }
  return out;
}

std::string DataText(const RegistryValue& value) {
  switch (value.kind) {
    case RegistryValueKind::Dword: {
      // Eight digits and the closing NUL.
      char digits[9];
      std::snprintf(digits, sizeof digits, "%08x", unsigned{value.dword});
      return std::string("dword:") + digits;
    }
    case RegistryValueKind::String:
      // A line break cannot stand in a quoted text; the bytes form keeps it.
      if (value.text.find_first_of("\r\n") == std::string::npos) return Quoted(value.text);
      // A text of a, line feed, b is written as hex(1):61,0a,62,00, the last byte being the NUL
      // that ends the text.
      return "hex(1):" + HexBytes(value.text + '\0');
    case RegistryValueKind::ExpandString:
      // The bytes form is used even for plain text: a quoted text reads back as String, and the
      // kind would be lost.
      return "hex(2):" + HexBytes(value.text + '\0');
    case RegistryValueKind::Other:
      break;
  }
  return value.text;
}

// The same document gives the same bytes, which UpdateStore relies on to tell whether anything
// changed. Comment lines are not part of the document and so do not come back in a rewritten file.
std::string Serialize(const RegistryDocument& doc) {
  std::string out = std::string(kHeader) + "\n\n";
  for (const RegistryKey& key : doc.keys) {
    out += "[" + key.path + "]\n";
    for (const RegistryValue& value : key.values) {
      out += (value.name.empty() ? std::string("@") : Quoted(value.name)) + "=" + DataText(value) +
             "\n";
    }
    out += "\n";
  }
  return out;
}

// ---- the store file ----

struct StoreText {
  bool exists = false;
  std::string bytes;
  std::string error;  // set when the file exists but cannot be read
};

StoreText ReadStore(const fs::path& file) {
  StoreText store;
  std::string error;
  std::optional<std::string> bytes = ReadRegularFile(file.string(), kMaxStoreBytes, error);
  // Neither bytes nor an error is taken to mean that there is no file, which counts as an empty
  // store and not as a failure.
  store.exists = bytes.has_value() || !error.empty();
  store.error = std::move(error);
  if (bytes) store.bytes = std::move(*bytes);
  return store;
}

// Replaces the file's contents through a temporary file and a rename, so that a reader sees the
// old or the new file, never a part.
void WriteAtomically(const fs::path& file, std::string_view bytes) {
  std::string error;
  if (!WriteFileAtomically(file.string(), bytes, error)) {
    // A plain runtime_error: the Registry methods catch it and add which value or key was being
    // written.
    throw std::runtime_error("не удалось записать файл " + file.string() + ": " + error);
  }
}

// An exclusive lock on the store's lock file, released when the process ends in any way.
class StoreLock {
 public:
  explicit StoreLock(const fs::path& lockFile) {
    // The lock is on a file of its own because each save renames a new file over the store; a lock
    // on the store would stay with the replaced file and no longer keep others out. Close-on-exec
    // keeps a started program from holding the lock on.
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) Fail(lockFile, std::strerror(errno));
    const auto deadline = std::chrono::steady_clock::now() + kLockTimeout;
    // Asks without blocking and sleeps in between, since a blocking flock has no time limit. A
    // lock held elsewhere or an interrupting signal means another try; other errors end the wait
    // at once.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) Fail(lockFile, std::strerror(errno));
      if (std::chrono::steady_clock::now() > deadline) {
        Fail(lockFile, "занят другим процессом");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Closing the descriptor releases the lock; the lock file itself stays in the folder.
  ~StoreLock() { ::close(fd_); }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  [[noreturn]] void Fail(const fs::path& lockFile, const std::string& why) {
    // The destructor does not run when the constructor throws, so the descriptor has to be closed
    // here.
    if (fd_ >= 0) ::close(fd_);
    throw std::runtime_error("не удалось заблокировать файл " + lockFile.string() + ": " + why);
  }
  int fd_ = -1;
};

fs::path WithSuffix(const fs::path& file, const char* suffix) {
  return fs::path(file.string() + suffix);
}

// Applies one change to the store as it is now on disk, under the lock, and returns the result.
RegistryDocument UpdateStore(const fs::path& file,
                             const std::function<void(RegistryDocument&)>& change) {
  std::error_code error;
  // Comes before the lock, because the lock file lies in the same folder and could not be created
  // without it.
  fs::create_directories(file.parent_path(), error);
  if (error) {
    throw std::runtime_error("не удалось создать папку " + file.parent_path().string() + ": " +
                             error.message());
  }
  const StoreLock lock(WithSuffix(file, ".lock"));
  // Read again under the lock rather than taken from a snapshot, so that changes another process
  // made in the meantime are kept.
  const StoreText current = ReadStore(file);
  // Going on would treat the store as empty and replace all the settings in it with this one
  // change.
  if (!current.error.empty()) {
    throw std::runtime_error("не удалось прочитать файл " + file.string() + ": " + current.error);
  }
  ParseResult parsed = ParseStore(current.bytes);
  change(parsed.doc);
  const std::string updated = Serialize(parsed.doc);
  // An unchanged store is not rewritten. A missing file is created even when the change adds
  // nothing, since exists is false.
  if (current.exists && updated == current.bytes) return std::move(parsed.doc);
  if (!parsed.problems.empty()) {
    // The unreadable lines are about to go; the user's text stays in a copy.
    const fs::path copy = WithSuffix(file, ".bad");
    // Written before the store: if the copy fails, the exception leaves the store with its
    // unreadable lines still in it. A copy from an earlier time is replaced.
    WriteAtomically(copy, current.bytes);
    diag::Report(
        diag::Severity::Warning, diag::Layer::Platform,
        file.string() + " had unreadable lines; its former text is kept in " + copy.string());
  }
  WriteAtomically(file, updated);
  return std::move(parsed.doc);
}

// The path below the root without surrounding backslashes, or nothing when it has an empty part
// or characters a key name cannot hold.
std::optional<std::string> NormalizedKeyPath(std::string_view path) {
  while (path.starts_with('\\')) path.remove_prefix(1);
  while (path.ends_with('\\')) path.remove_suffix(1);
  // Surrounding backslashes are gone by now, so two in a row are what is left of empty parts. The
  // explicit length 3 is needed because the characters looked for include a NUL, which would
  // otherwise end the literal.
  if (path.find("\\\\") != std::string_view::npos ||
      path.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
      !IsUtf8(path)) {
    return std::nullopt;
  }
  // An empty result is valid and means the root key; "\Software\X\" gives "Software\X".
  return std::string(path);
}

std::string DisplayName(const std::string& name) {
  return name.empty() ? "(по умолчанию)" : "\"" + name + "\"";
}

// Why a value cannot be stored, or nothing.
std::optional<std::string> ValueProblem(const RegistryValue& value) {
  // A line break in a name would split its line in the file, as names have no bytes form. Line
  // breaks in the text are allowed, since DataText switches to hex for them.
  if (value.name.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos ||
      !IsUtf8(value.name)) {
    return "недопустимое имя значения";
  }
  // The text of a Dword is not written, so it is not checked. A NUL is refused because it marks
  // the end of the text in the bytes form.
  if (value.kind != RegistryValueKind::Dword &&
      (value.text.find('\0') != std::string::npos || !IsUtf8(value.text))) {
    return "текст не в UTF-8 или содержит символ NUL";
  }
  return std::nullopt;
}

}  // namespace

std::string RootKeyName(RootKey root) {
  return root == RootKey::ClassesRoot ? "HKEY_CLASSES_ROOT" : "HKEY_CURRENT_USER";
}

fs::path RegistryStorePath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // An unset, empty or relative variable falls back to .config in the home folder. With
  // XDG_CONFIG_HOME=/cfg the store is /cfg/sorvocdplayer/registry.reg.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.config";
  return fs::path(base.toStdString()) / "sorvocdplayer" / "registry.reg";
}

Registry::Registry(RootKey root) : Registry(root, RegistryStorePath()) {}

// Reads nothing from disk; the snapshot is an empty document until OpenKey loads the store.
Registry::Registry(RootKey root, fs::path storeFile)
    : root_(root),
      storeFile_(std::move(storeFile)),
      snapshot_(std::make_unique<RegistryDocument>()) {}

// An exception leaving a destructor would end the program, so a batch that fails here is merely
// reported. A caller that has to know calls CloseKey first, which throws.
Registry::~Registry() {
  try {
    StorePending();
  } catch (const std::exception& error) {
    diag::Report(diag::Severity::Error, diag::Layer::Platform, error.what());
  }
}

RegistryDocument Registry::Load() const {
  const StoreText store = ReadStore(storeFile_);
  // The contents or the error last seen stand for what was already reported: loading the same
  // broken file again stays quiet, and a change to it brings the reports back.
  const std::string report = store.error.empty() ? store.bytes : store.error;
  const bool reportNow = report != reported_;
  reported_ = report;
  if (!store.error.empty()) {
    if (reportNow) {
      diag::Report(
          diag::Severity::Error, diag::Layer::Platform,
          storeFile_.string() + " cannot be read, settings fall back to defaults: " + store.error);
    }
    // Reading goes on with an empty document, whereas UpdateStore refuses to write over a file it
    // could not read.
    return {};
  }
  ParseResult parsed = ParseStore(store.bytes);
  if (reportNow) {
    // A few lines say what is wrong; a file that is no store at all would fill the screen.
    constexpr std::size_t kMaxReported = 10;
    // With 25 problems, ten are listed and one more line says that 15 others were skipped.
    const std::size_t shown = std::min(parsed.problems.size(), kMaxReported);
    for (std::size_t i = 0; i < shown; ++i) {
      diag::Report(diag::Severity::Warning, diag::Layer::Platform,
                   storeFile_.string() + ": " + parsed.problems[i] + " (skipped)");
    }
    if (parsed.problems.size() > shown) {
      diag::Report(diag::Severity::Warning, diag::Layer::Platform,
                   storeFile_.string() + ": " + std::to_string(parsed.problems.size() - shown) +
                       " more unreadable lines (skipped)");
    }
  }
  return std::move(parsed.doc);
}

bool Registry::OpenKey(const std::string& path, bool canCreate) {
  // Stores what a batch on the former key still holds and may throw for it. No key is open from
  // here until the end of the method, so a failed open does not leave the former key in use.
  CloseKey();
  openFailure_.clear();
  const std::optional<std::string> relative = NormalizedKeyPath(path);
  if (!relative) {
    openFailure_ = "недопустимый путь раздела \"" + path + "\"";
    return false;
  }
  const std::string full = RootKeyName(root_) + (relative->empty() ? "" : "\\" + *relative);
  *snapshot_ = Load();
  // The root needs no entry in the store; it counts as present even in an empty one.
  if (!relative->empty() && !KeyPresent(*snapshot_, full)) {
    if (!canCreate) {
      // Kept beyond the return, so that a later Write without an open key can say why there is
      // none.
      openFailure_ = "раздел " + full + " не существует";
      return false;
    }
    try {
      *snapshot_ = UpdateStore(storeFile_, [&](RegistryDocument& doc) { AddKey(doc, full); });
    } catch (const std::runtime_error& error) {
      openFailure_ = "раздел " + full + " не удалось создать: " + error.what();
      return false;
    }
  }
  currentKey_ = full;
  currentPath_ = *relative;
  return true;
}

// The guard forgets the key and ends the batch even when storing throws. It runs after
// StorePending, which still needs currentKey_ to know where the values belong.
void Registry::CloseKey() {
  const auto forget = qScopeGuard([this] {
    currentKey_.reset();
    currentPath_.clear();
    batching_ = false;
  });
  StorePending();
}

// Lasts until CloseKey. OpenKey closes first, so a batch has to begin after the key is opened.
// Until it is stored, what is written shows in this object's reads but not in the file.
void Registry::BeginBatch() {
  batching_ = true;
}

void Registry::StorePending() {
  if (pending_.empty()) return;
  // The list is emptied before anything can fail, so the destructor does not try the same values a
  // second time.
  const std::vector<RegistryValue> values = std::exchange(pending_, {});
  // A key is open whenever values are pending, because Write refuses to queue without one.
  const std::string key = *currentKey_;
  const auto storeAll = [&](RegistryDocument& doc) {
    RegistryKey& stored = AddKey(doc, key);
    for (const RegistryValue& value : values) SetValue(stored, value);
  };
  try {
    *snapshot_ = UpdateStore(storeFile_, storeAll);
    return;
  } catch (const std::runtime_error&) {
    // Found below: the value at which writing fails, with the values before it stored.
  }
  // Slower, with one save per value, but exact: if the second of three values fails, the first is
  // in the file, the exception names the second, and the third is not tried. If all of them
  // succeed this time, the batch counts as stored.
  for (const RegistryValue& value : values) {
    try {
      *snapshot_ = UpdateStore(storeFile_,
                               [&](RegistryDocument& doc) { SetValue(AddKey(doc, key), value); });
    } catch (const std::runtime_error& error) {
      throw RegistryError(WriteFailure(value.name) + ": " + error.what());
    }
  }
}

std::string Registry::CurrentPath() const {
  return currentPath_;
}

bool Registry::KeyExists(const std::string& path) const {
  const std::optional<std::string> relative = NormalizedKeyPath(path);
  if (!relative) return false;
  if (relative->empty()) return true;
  // Looks at the file as it is now, not at the snapshot, so keys created by other processes since
  // OpenKey are seen.
  return KeyPresent(Load(), RootKeyName(root_) + "\\" + *relative);
}

// The pointer leads into the snapshot and is good until the next write, delete or open replaces or
// changes it. An open key that exists only through its subkeys has no entry, and so no values.
const RegistryValue* Registry::FindValue(const std::string& name) const {
  if (!currentKey_) return nullptr;
  const RegistryKey* key = FindKey(*snapshot_, *currentKey_);  // the snapshot is ours to read
  return key ? FindValueIn(*key, name) : nullptr;
}

bool Registry::ValueExists(const std::string& name) const {
  return FindValue(name) != nullptr;
}

std::optional<RegistryValueKind> Registry::GetDataType(const std::string& name) const {
  const RegistryValue* value = FindValue(name);
  if (!value) return std::nullopt;
  return value->kind;
}

std::optional<std::int32_t> Registry::ReadInteger(const std::string& name) const {
  const RegistryValue* value = FindValue(name);
  // Kinds are not converted: a text made of digits gives nothing.
  if (!value || value->kind != RegistryValueKind::Dword) return std::nullopt;
  // The same 32 bits read as signed, so dword:ffffffff gives -1, matching the cast in
  // WriteInteger.
  return static_cast<std::int32_t>(value->dword);
}

std::optional<bool> Registry::ReadBool(const std::string& name) const {
  const std::optional<std::int32_t> value = ReadInteger(name);
  if (!value) return std::nullopt;
  return *value != 0;
}

std::optional<std::string> Registry::ReadString(const std::string& name) const {
  const RegistryValue* value = FindValue(name);
  if (!value || (value->kind != RegistryValueKind::String &&
                 value->kind != RegistryValueKind::ExpandString)) {
    return std::nullopt;
  }
  // An expandable text comes back as stored, with its variables not expanded.
  return value->text;
}

// Needs an open key, as it reads currentKey_ without a test.
std::string Registry::WriteFailure(const std::string& name) const {
  return "Не удалось записать значение " + DisplayName(name) + " в раздел реестра " + *currentKey_;
}

void Registry::Write(const RegistryValue& value) {
  if (!currentKey_) {
    throw RegistryError("Не удалось записать значение " + DisplayName(value.name) +
                        ": раздел реестра не открыт" +
                        (openFailure_.empty() ? "" : " (" + openFailure_ + ")"));
  }
  if (const std::optional<std::string> problem = ValueProblem(value)) {
    // Without batching those values would already be in the file when this one is refused; storing
    // them now gives the same outcome. If that storing fails, its exception is the one thrown.
    StorePending();  // the values before this one are stored
    throw RegistryError(WriteFailure(value.name) + ": " + *problem);
  }
  const std::string key = *currentKey_;
  if (batching_) {
    // The snapshot takes the value at once so that reads during the batch see it; the pending list
    // is what StorePending later applies to the file as it then stands.
    SetValue(AddKey(*snapshot_, key), value);
    pending_.push_back(value);
    return;
  }
  try {
    *snapshot_ =
        UpdateStore(storeFile_, [&](RegistryDocument& doc) { SetValue(AddKey(doc, key), value); });
  } catch (const std::runtime_error& error) {
    throw RegistryError(WriteFailure(value.name) + ": " + error.what());
  }
}

void Registry::WriteInteger(const std::string& name, std::int32_t value) {
  Write({name, RegistryValueKind::Dword, static_cast<std::uint32_t>(value), {}});
}

void Registry::WriteBool(const std::string& name, bool value) {
  WriteInteger(name, value ? 1 : 0);
}

void Registry::WriteString(const std::string& name, const std::string& value) {
  Write({name, RegistryValueKind::String, 0, value});
}

void Registry::WriteExpandString(const std::string& name, const std::string& value) {
  Write({name, RegistryValueKind::ExpandString, 0, value});
}

bool Registry::DeleteValue(const std::string& name) {
  // A value of that name still pending would otherwise be written back by the next store, after
  // its deletion. The batch itself goes on.
  StorePending();
  if (!currentKey_) {
    throw RegistryError("Не удалось удалить значение " + DisplayName(name) +
                        ": раздел реестра не открыт");
  }
  const std::string key = *currentKey_;
  bool removed = false;
  try {
    *snapshot_ = UpdateStore(storeFile_, [&](RegistryDocument& doc) {
      RegistryKey* stored = FindKey(doc, key);
      // Without an entry for the key there is nothing to remove, and the method returns false.
      if (!stored) return;
      std::erase_if(stored->values, [&](const RegistryValue& value) {
        // Noted inside the change, because the document on disk decides whether the value was
        // there, not the snapshot.
        removed = removed || SameName(value.name, name);
        return SameName(value.name, name);
      });
      ReindexValues(*stored);
    });
  } catch (const std::runtime_error& error) {
    throw RegistryError("Не удалось удалить значение " + DisplayName(name) + " в разделе реестра " +
                        key + ": " + error.what());
  }
  return removed;
}

// Checks all the entries before the first write, so one bad path or text means that none of them
// is stored.
void WriteTextsTogether(RootKey root, const fs::path& storeFile,
                        const std::vector<KeyText>& texts) {
  std::vector<std::pair<std::string, RegistryValue>> values;
  for (const KeyText& entry : texts) {
    const std::optional<std::string> relative = NormalizedKeyPath(entry.keyPath);
    // For an unusable path this is just the root's name; the test below throws before it is used.
    const std::string full =
        RootKeyName(root) + (relative && !relative->empty() ? "\\" + *relative : "");
    RegistryValue value{entry.name, RegistryValueKind::String, 0, entry.text};
    const std::string failure =
        "Не удалось записать значение " + DisplayName(entry.name) + " в раздел реестра ";
    if (!relative) {
      throw RegistryError(failure + entry.keyPath + ": недопустимый путь раздела");
    }
    if (const std::optional<std::string> problem = ValueProblem(value)) {
      throw RegistryError(failure + full + ": " + *problem);
    }
    values.emplace_back(full, std::move(value));
  }
  // Nothing is created or locked for an empty list, and the error message below can rely on a
  // first element.
  if (values.empty()) return;
  try {
    // One update means one lock and one rename, so the texts arrive together or not at all. They
    // are applied in the order given: of two entries for the same name in one key, the later wins.
    UpdateStore(storeFile, [&](RegistryDocument& doc) {
      for (const auto& [key, value] : values) SetValue(AddKey(doc, key), value);
    });
  } catch (const std::runtime_error& error) {
    throw RegistryError("Не удалось записать значения в раздел реестра " + values.front().first +
                        " и следующие: " + error.what());
  }
}

}  // namespace sorvo::platform
