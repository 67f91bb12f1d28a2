#pragma once
// The layout of an audio disc in sectors, as libcdio reads it from a drive or an image, and what
// the drive reports from it: the table of contents in milliseconds and the freedb disc id.
#include <cdio/cdio.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drives/cdaudiodriver.h"
#include "drives/disctext.h"

namespace sorvo::drives {

// Sample frames (one stereo sample pair) per CD sector, and the frame rate.
inline constexpr std::int64_t kFramesPerSector = 588;
inline constexpr std::int64_t kFramesPerSecond = 44100;
inline constexpr int kBytesPerSector = 2352;
// Sectors of the lead-in before track 1 of a disc that starts at the usual place.
inline constexpr std::int32_t kLeadInSectors = 150;

// Milliseconds of disc time at the start of a sector or frame, rounded down; and the first
// sector at or after a time, so that a track's reported start leads back to that very track.
std::uint32_t SectorToMs(std::int32_t lba);
std::uint32_t FrameToMs(std::int64_t frame);
std::int32_t MsToSector(std::uint32_t ms);

struct DiscLayout {
  struct Track {
    std::int32_t lba = 0;  // absolute sector address: track 1 usually at 150
    bool audio = true;
    bool preEmphasis = false;  // the control bits mark it as mastered with pre-emphasis
    // Where its index marks INDEX 02, 03, ... begin, absolute, in disc order within the track.
    std::vector<std::int32_t> indexLbas{};
    std::int32_t pregapLba = -1;  // where its pregap (INDEX 00) begins, -1 for none
  };
  std::vector<Track> tracks;  // in disc order, the disc's first track first
  int firstTrack = 1;         // the disc's own number of its first track (a sheet may start at 4)
  std::int32_t leadOutLba = 0;
  std::optional<std::string> mcn;  // media catalogue number, when the disc has one
  DiscText text;                   // read once for each new medium

  // Where the first track's pregap begins when it holds sound (hidden audio), else -1.
  std::int32_t hiddenLba = -1;

  std::int32_t FirstLba() const { return tracks.empty() ? 0 : tracks.front().lba; }
  // The first sector a play may start at: the hidden audio's, or the first track's.
  std::int32_t PlayStartLba() const {
    return hiddenLba >= 0 && hiddenLba < FirstLba() ? hiddenLba : FirstLba();
  }
  // The track index holding a sector (the last one at and after its start), and where that
  // track ends.
  std::size_t TrackIndexAt(std::int32_t lba) const;
  std::int32_t TrackEnd(std::size_t index) const;

  DiscToc ToDiscToc() const;
  // Takes index marks, as sectors from the start of each track (the first track first), and
  // keeps those that lie inside their track, in order.
  void SetIndexMarks(const std::vector<std::vector<std::int32_t>>& offsets);
  // Freedb disc id from the exact sector addresses of every track, 8 upper-case hex digits.
  std::string FreedbId() const;
};

struct CdioDeleter {
  void operator()(CdIo_t* cdio) const;
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioDeleter>;

// Reads the layout of the medium behind a handle; false with a reason when there is no readable
// table of contents (no disc, an unreadable image).
bool ReadDiscLayout(CdIo_t* cdio, DiscLayout& layout, std::string& error);

}  // namespace sorvo::drives
