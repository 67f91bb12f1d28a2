#pragma once
// A CD drive of the machine as the source of a drive's discs. Audio is read through
// libcdio-paranoia in a light mode that never stalls (overlap checks, few retries, an unreadable
// sector plays as silence), at a low fixed speed that keeps the drive quiet.
#include <cdio/cdio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drives/cdiosource.h"

namespace sorvo::drives {

// A paranoia reader on an open libcdio handle: a drive's, or an image's (paranoia reads both
// alike, which lets the tests reach this path). `owner` keeps the handle alive while the reader
// lives; `name` names the disc in messages.
std::unique_ptr<AudioSectorReader> NewParanoiaReader(CdIo_t* cdio,
                                                     std::shared_ptr<const void> owner,
                                                     const std::string& name, std::string& error);

// Device paths of the machine's CD drives in system order, each drive once.
std::vector<std::string> CdDevicePaths();

// Opens a drive's libcdio handle; null when it cannot be opened.
using DeviceOpener = std::function<CdioHandle(const std::string& device)>;
CdioHandle OpenCdDevice(const std::string& device);

class ParanoiaSource final : public DiscSource {
 public:
  // `open` opens the drive's disc; the tests open an image in its place.
  explicit ParanoiaSource(std::string device, DeviceOpener open = OpenCdDevice)
      : device_(std::move(device)), open_(std::move(open)) {}

  std::shared_ptr<CdioMedium> CurrentMedium(std::string& error) override;
  bool SetDoor(bool open) override;
  bool DoorOpen() override;

 private:
  std::string device_;
  DeviceOpener open_;
  std::shared_ptr<CdioMedium> medium_;
};

}  // namespace sorvo::drives
