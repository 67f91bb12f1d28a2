// The drive list of SORVOCDPLAYER_DRIVES: any text as the list.
#include <cstdint>
#include <string>

#include "drives/drivetable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using sorvo::drives::DriveTable;
  DriveTable::Instance().Clear();
  (void)DriveTable::Instance().AddFromDriveList(
      std::string(reinterpret_cast<const char*>(data), size));
  DriveTable::Instance().Clear();
  return 0;
}
