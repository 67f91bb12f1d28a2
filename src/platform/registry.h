#pragma once
// The registry: the player's settings key and the shell entries, kept per user in one text file.
//
// Keys are paths of names below a root, compared without regard to letter case. A key holds an
// unnamed default value (name "") and named values of the kinds REG_DWORD, REG_SZ and
// REG_EXPAND_SZ. The store is the file $XDG_CONFIG_HOME/sorvocdplayer/registry.reg
// (~/.config/... when the variable is unset) in the registry export format:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\SorvoSoftware\CDPlayer\1.0]
//   "Default drive"="D:\\"
//   "Top"=dword:0000000a
//   "Path"=hex(2):25,48,4f,4d,45,25,00
//   @="text"
//
// UTF-8, strings with backslash and double quote escaped by a backslash, DWORDs as 8 lower-case
// hex digits, REG_EXPAND_SZ (and a REG_SZ holding a line break) as the hex bytes of its UTF-8
// text with a terminating 00. Values of other kinds found in the file are kept as they stand.
// An export that regedit wrote on Windows is read too (platform/registryexport.h): "Windows
// Registry Editor Version 5.00" in UTF-16, or REGEDIT4 in Windows-1251; the next write stores it
// in the form above.
// The file may be edited by hand while the program is not running: blank lines, ";" comments
// and any letter case of the root names are accepted; a line that cannot be read is reported on
// standard error and skipped (the next write keeps a copy of that file as registry.reg.bad).
//
// Every write is stored at once: under a lock on registry.reg.lock the file is read again, the
// one change is applied to what it holds, and the result replaces the file through a temporary
// file and a rename. So a crash loses at most the write in progress, a failure shows at the
// write that failed, and two processes writing different values both keep theirs. A batch
// (BeginBatch) stores a run of writes to one key the same way in one replace.
//
// A store that is no regular file (a FIFO, a device, a link to one) or larger than any store the
// program writes is refused: reads find nothing, writes fail saying why.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvo::platform {

namespace detail {
struct RegistryValue;
struct RegistryDocument;
}  // namespace detail

enum class RootKey { CurrentUser, ClassesRoot };
inline constexpr RootKey HKEY_CURRENT_USER = RootKey::CurrentUser;
inline constexpr RootKey HKEY_CLASSES_ROOT = RootKey::ClassesRoot;

// REG_DWORD, REG_SZ, REG_EXPAND_SZ, or a kind this layer does not handle (kept, never read).
enum class RegistryValueKind { Dword, String, ExpandString, Other };

// A write that failed; the text says which value of which key, and why.
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The root's name as the store writes it, "HKEY_CURRENT_USER" or "HKEY_CLASSES_ROOT".
std::string RootKeyName(RootKey root);

// $XDG_CONFIG_HOME/sorvocdplayer/registry.reg, or ~/.config/sorvocdplayer/registry.reg when the
// variable is unset, empty or not an absolute path.
std::filesystem::path RegistryStorePath();

// One open key at a time below a root, like a registry object of the toolkit.
class Registry {
 public:
  // The store at RegistryStorePath() as it is at construction.
  explicit Registry(RootKey root = HKEY_CURRENT_USER);
  // Another store file (tests, tools).
  Registry(RootKey root, std::filesystem::path storeFile);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  RootKey Root() const { return root_; }
  const std::filesystem::path& StoreFile() const { return storeFile_; }

  // Opens the key at path below the root ("Software\SorvoSoftware\CDPlayer\1.0"; a leading or
  // trailing backslash is ignored, "" is the root itself), closing the key open before. With
  // canCreate a missing key is created and stored at once. False when the key is missing and
  // may not be created, when the path is not a valid key path, or when the store cannot be
  // written to create it; no key is open then, so reads fail and writes throw.
  bool OpenKey(const std::string& path, bool canCreate);
  // Stores the writes of a batch and forgets the open key. Throws RegistryError like the writes
  // when the batch cannot be stored; the key is closed all the same.
  void CloseKey();
  // The writes to the open key that follow are kept and stored together at CloseKey (or the
  // next OpenKey, or when this object goes): one locked read and one replace of the file instead
  // of one per value. Reads see them at once. A write that fails still fails at that value,
  // thrown by the write itself or by CloseKey, and the values before it are stored.
  void BeginBatch();
  bool HasCurrentKey() const { return currentKey_.has_value(); }
  // The open key's path below the root as given to OpenKey, without surrounding backslashes.
  std::string CurrentPath() const;

  // Whether the key exists in the store now: it was created, or a key below it was.
  bool KeyExists(const std::string& path) const;

  // Reads of the open key, as the store was at OpenKey or at this object's last write.
  bool ValueExists(const std::string& name) const;
  std::optional<RegistryValueKind> GetDataType(const std::string& name) const;
  // A REG_DWORD as a signed 32-bit number; nothing when missing, of another kind or no key open.
  std::optional<std::int32_t> ReadInteger(const std::string& name) const;
  // A REG_DWORD, any non-zero value being true.
  std::optional<bool> ReadBool(const std::string& name) const;
  // A REG_SZ, or a REG_EXPAND_SZ taken as stored (nothing expanded); nothing when missing, of
  // another kind or no key open. Use ValueExists to tell a missing value from a wrong kind.
  std::optional<std::string> ReadString(const std::string& name) const;

  // Writes to the open key, each stored at once (see above). Throw RegistryError when no key is
  // open, the name or text cannot be stored (a line break in a name, a NUL character, text that
  // is not UTF-8) or the store cannot be written.
  void WriteInteger(const std::string& name, std::int32_t value);
  void WriteBool(const std::string& name, bool value);                        // 0 or 1
  void WriteString(const std::string& name, const std::string& value);        // REG_SZ
  void WriteExpandString(const std::string& name, const std::string& value);  // REG_EXPAND_SZ
  // Removes a value; false when it did not exist. Throws like the writes.
  bool DeleteValue(const std::string& name);

 private:
  detail::RegistryDocument Load() const;
  const detail::RegistryValue* FindValue(const std::string& name) const;
  void Write(const detail::RegistryValue& value);
  std::string WriteFailure(const std::string& name) const;
  void StorePending();

  RootKey root_;
  std::filesystem::path storeFile_;
  std::unique_ptr<detail::RegistryDocument> snapshot_;  // the store as last read or written
  std::optional<std::string> currentKey_;               // full path, the root's name first
  std::string currentPath_;                             // the same below the root
  std::string openFailure_;       // why the last OpenKey failed, told by the writes that follow
  mutable std::string reported_;  // the store text whose unreadable lines were last reported
  bool batching_ = false;
  std::vector<detail::RegistryValue> pending_;  // the batch's writes not stored yet
};

}  // namespace sorvo::platform
