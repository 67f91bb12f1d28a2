#pragma once
// Drives that play real audio: the machine's CD drives and disc images.
#include <memory>
#include <string>
#include <vector>

#include "drives/cdaudiodriver.h"

namespace sorvo::drives {

// Opens a disc image (CUE/BIN, cdrdao TOC, Nero NRG) as a drive; null with a message in error
// when the file cannot serve as one.
std::shared_ptr<CdAudioDriver> OpenImageDrive(const std::string& path, std::string& error);

// The machine's CD drives, in system order, each with its device (such as /dev/sr0).
struct PhysicalDrive {
  std::string device;
  std::shared_ptr<CdAudioDriver> driver;
};
std::vector<PhysicalDrive> PhysicalDrives();

}  // namespace sorvo::drives
