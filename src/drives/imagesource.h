#pragma once
// A disc image as the disc of a drive: CUE/BIN, cdrdao TOC or Nero NRG, read through libcdio.
// Its door is simulated: while it stands open there is no medium; closing it reads the image
// again, so an image file replaced meanwhile is picked up.
#include <memory>
#include <string>

#include "drives/cdiosource.h"

namespace sorvo::drives {

// Opens an image; null with a reason that names the file when it cannot serve as a disc. The
// image probe (imageprobe.h) reads it first, so that a damaged image that crashes or hangs
// libcdio's readers costs only the probe's process; the reason then says the image is damaged.
std::shared_ptr<CdioMedium> OpenImageMedium(const std::string& path, std::string& error);

// Opens an image in this process without the probe: what the probe itself runs.
std::shared_ptr<CdioMedium> OpenImageWithoutProbe(const std::string& path, std::string& error);

class ImageSource final : public DiscSource {
 public:
  // A source whose first medium is already open.
  ImageSource(std::string path, std::shared_ptr<CdioMedium> medium);

  std::shared_ptr<CdioMedium> CurrentMedium(std::string& error) override;
  bool SetDoor(bool open) override;
  bool DoorOpen() override { return doorOpen_; }

 private:
  std::string path_;
  std::shared_ptr<CdioMedium> medium_;
  std::string error_;  // why the image could not be read when the door last closed
  bool doorOpen_ = false;
};

}  // namespace sorvo::drives
