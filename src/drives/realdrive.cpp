/*
 * Builds drives by pairing a CdioDrive with the source it reads: an ImageSource over an already
 * opened medium, or one ParanoiaSource per device path. Each drive owns its source, and callers
 * share the drive.
 */
#include "drives/realdrive.h"

#include "drives/cdiodrive.h"
#include "drives/imagesource.h"
#include "drives/paranoiasource.h"

namespace sorvo::drives {

std::shared_ptr<CdAudioDriver> OpenImageDrive(const std::string& path, std::string& error) {
  auto medium = OpenImageMedium(path, error);
  if (!medium) return nullptr;
  return std::make_shared<CdioDrive>(std::make_unique<ImageSource>(path, std::move(medium)), path);
}

std::vector<PhysicalDrive> PhysicalDrives() {
  std::vector<PhysicalDrive> drives;
  for (const std::string& device : CdDevicePaths()) {
    drives.push_back(
        {device, std::make_shared<CdioDrive>(std::make_unique<ParanoiaSource>(device), device)});
  }
  return drives;
}

}  // namespace sorvo::drives
