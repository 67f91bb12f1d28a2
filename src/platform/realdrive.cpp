/*
 * Stands in for drive access: opening an image fails with a message, and the list of drives is
 * empty.
 */
#include "platform/realdrive.h"

namespace sorvo::platform {

std::shared_ptr<CdAudioDriver> OpenImageDrive(const std::string& path, std::string& error) {
  error = "disc images are not supported by this build: " + path;
  return nullptr;
}

std::vector<std::shared_ptr<CdAudioDriver>> PhysicalDrives() { return {}; }

}  // namespace sorvo::platform
