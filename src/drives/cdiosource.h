#pragma once
// Where a drive's discs come from: a disc image or a CD drive of the machine. The drive asks its
// source for the medium now in it and plays that medium through a sector reader.
#include <cstdint>
#include <memory>
#include <string>

#include "drives/cdiodisc.h"

namespace sorvo::drives {

// Reads the audio of one medium in play order. Used by one thread at a time.
class AudioSectorReader {
 public:
  virtual ~AudioSectorReader() = default;
  // Reads `count` audio sectors from sector `lba` into `samples` (count * 1176 interleaved
  // stereo samples in host byte order). Sectors that cannot be read come out as silence where
  // that is the better choice for the listener; false with a reason ends the play.
  virtual bool Read(std::int32_t lba, int count, std::int16_t* samples, std::string& error) = 0;
  // As Read, but false with a reason where a sector cannot be read as it is on the disc.
  virtual bool ReadExact(std::int32_t lba, int count, std::int16_t* samples, std::string& error) {
    return Read(lba, count, samples, error);
  }
};

// One disc as it sits in the drive.
class CdioMedium {
 public:
  virtual ~CdioMedium() = default;
  // A copy: a drive's medium may learn more of its layout after it was first shown.
  virtual DiscLayout Layout() const = 0;
  // A reader for one play; null with a reason when the medium cannot be read now.
  virtual std::unique_ptr<AudioSectorReader> NewReader(std::string& error) = 0;
};

class DiscSource {
 public:
  virtual ~DiscSource() = default;
  // The medium in the drive now, or null when there is none (door open, no disc, unreadable);
  // the reason is left in `error`. Not called while the medium is being played.
  virtual std::shared_ptr<CdioMedium> CurrentMedium(std::string& error) = 0;
  // Opens or closes the door; the medium returned before is no longer used afterwards.
  virtual bool SetDoor(bool open) = 0;
  // Whether the door is known to stand open.
  virtual bool DoorOpen() = 0;
};

}  // namespace sorvo::drives
