// The disc image readers: any bytes as a CUE sheet, cdrdao TOC or Nero image (the first byte
// chooses), with a small data file beside it for the sheets to name.
#include <cstdint>
#include <string>

#include "drives/imagesource.h"
#include "fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string bin = [] {
    const std::string silence(2352 * 150, '\0');
    return sorvo::fuzz::WriteInput(
        "disc.bin", reinterpret_cast<const std::uint8_t*>(silence.data()), silence.size());
  }();
  if (size == 0) return 0;
  static const char* const kExtensions[] = {".cue", ".toc", ".nrg"};
  const std::string path =
      sorvo::fuzz::WriteInput(std::string("image") + kExtensions[data[0] % 3], data + 1, size - 1);
  std::string error;
  (void)sorvo::drives::OpenImageMedium(path, error);
  return 0;
}
