#pragma once
// INI-style profile files: the catalogue keeps one per disc.
//
// A file is lines of "[Section]" and "Key=Value", single-byte Windows-1251 on disk; the strings
// in and out of these functions are UTF-8. Section and key names match without regard to letter
// case. A value reads with its surrounding blanks removed and without one enclosing pair of
// double quotes, cut to 2047 characters. Files are read with "\n" or "\r\n" line ends and written
// with "\r\n" after every line, the last one included.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvo::platform {

// A profile file that could not be written (or read for a write). The message names the file.
class ProfileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest value a read returns, in characters.
inline constexpr std::size_t kProfileValueMaxLength = 2047;

// The value of a key, or defaultValue when the file, the section or the key is missing (or the
// file cannot be read). A key that is present with an empty value reads as empty.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& fileName);

// Sets a key: replaces the value of the key's line where it stands, or adds the key after the
// last line of its section, or adds the section with the key at the end of the file, creating
// the file when missing. The file is replaced as a whole (a temporary file renamed over it), so a
// failure leaves the old file as it was. Line breaks in the value are written as blanks, since a
// value is one line; characters without a Windows-1251 form are written as '?'.
// Throws ProfileError when the file cannot be read or written, or a name cannot be stored.
void WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& fileName);

// One key of a write of several keys.
struct ProfileEntry {
  std::string section;
  std::string key;
  std::string value;
};

// Sets the keys in the order given, each as WritePrivateProfileString would, with one read and
// one replace of the file for all of them: a reader (or a crash) sees the file wholly old or
// wholly new. Nothing is written when a name cannot be stored.
void WritePrivateProfileStrings(const std::vector<ProfileEntry>& entries,
                                const std::string& fileName);

// Whether fileName is an existing regular file.
bool ProfileFileExists(const std::string& fileName);

}  // namespace sorvo::platform
