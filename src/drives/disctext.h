#pragma once
// The CD-Text of a disc: the title and performer of the disc and of each track, as the disc or
// its image carries them. libcdio's CD-Text and a cdrdao TOC's are given in UTF-8; a CUE sheet's
// are the bytes as found, in whatever code page its author's system used, and the disc model
// decides how to read them. No text holds a control code.
#include <cdio/cdio.h>
#include <cdio/cdtext.h>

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

// The CD-Text libcdio finds on a medium (a drive's disc, a Nero image), in the language that
// ChooseLanguage prefers; empty when it has none.
DiscText ReadCdText(CdIo_t* cdio, std::size_t trackCount);
// The same from libcdio's CD-Text of a disc whose first track is `first`.
DiscText ReadCdText(cdtext_t* cdtext, track_t first, std::size_t trackCount);

// Of a disc's language blocks, given by their language codes (EBU: 0x56 Russian, 0x09 English),
// the one to show: Russian, else English, else the first. -1 when there is none.
int ChooseLanguage(const std::vector<int>& codes);

}  // namespace sorvo::drives
