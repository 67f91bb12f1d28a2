// The profile (catalogue file) reader and writer: any bytes as the file.
#include <cstdint>

#include "fuzzfile.h"
#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sorvo::platform;
  const std::string file = sorvo::fuzz::WriteInput("2C1E0A03", data, size);
  (void)GetPrivateProfileString("Disc", "Ident", "-1", file);
  (void)GetPrivateProfileString("Track1", "Title", "", file);
  try {
    WritePrivateProfileString("Track2", "Comment", "Без комментария", file);
    (void)GetPrivateProfileString("Track2", "Comment", "", file);
  } catch (const ProfileError&) {
    // A file that cannot be written is reported, never a crash.
  }
  return 0;
}
