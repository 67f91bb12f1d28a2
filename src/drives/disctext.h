#pragma once
// The CD-Text of a disc: the title and performer of the disc and of each track, as the disc or
// its image carries them. The texts are the bytes as found (libcdio gives a drive's CD-Text in
// UTF-8; a CUE sheet is in whatever code page its author's system used); the disc model decides
// how to read them.
#include <cdio/cdio.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace sorvo::drives {

struct DiscText {
  std::string title;
  std::string performer;
  std::vector<std::string> trackTitles;  // disc order; empty where a track has none
  std::vector<std::string> trackPerformers;

  bool Empty() const;
};

// The TITLE and PERFORMER lines of a CUE sheet: before its first TRACK for the disc, after a
// TRACK for that track. trackCount bounds the tracks taken.
DiscText ReadCueText(const std::filesystem::path& sheet, std::size_t trackCount);

// The CD-Text libcdio finds on a medium (a drive's disc, a cdrdao or Nero image), in its first
// language block; empty when it has none.
DiscText ReadCdText(CdIo_t* cdio, std::size_t trackCount);

}  // namespace sorvo::drives
