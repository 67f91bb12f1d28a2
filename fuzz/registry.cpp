// The settings store reader: any bytes as the store file.
#include <cstdint>

#include "fuzzfile.h"
#include "platform/registry.h"

// Each run overwrites one file with the input, opens the store on it and, if the key opens, reads
// values of several types. Results are dropped: surviving the reads is the test.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sorvo::platform;
  const std::string file = sorvo::fuzz::WriteInput("registry.reg", data, size);
  Registry registry(HKEY_CURRENT_USER, file);
  (void)registry.KeyExists("Software\\SorvoSoftware");
  if (registry.OpenKey("Software\\SorvoSoftware\\CDPlayer\\1.0", false)) {
    (void)registry.ReadInteger("Top");
    (void)registry.ReadBool("Auto play");
    (void)registry.ReadString("Title format");
    (void)registry.GetDataType("Default drive");
  }
  return 0;
}
