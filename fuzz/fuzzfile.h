#pragma once
// A private folder for the files a fuzz target reads, made once per process in $TMPDIR (else
// /tmp); scripts/fuzz.sh points TMPDIR at a scratch folder it removes afterwards.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace sorvo::fuzz {

inline const std::string& Folder() {
  static const std::string folder = [] {
    const char* temp = std::getenv("TMPDIR");
    std::string pattern =
        (temp != nullptr && *temp == '/' ? std::string(temp) : std::string("/tmp")) +
        "/sorvo-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ::abort();
    return pattern;
  }();
  return folder;
}

inline std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = Folder() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace sorvo::fuzz
