#pragma once
// cdrdao TOC files carry CD-Text in cdrdao's own layout: a CD_TEXT block before the first TRACK
// for the disc and one after a TRACK for that track, each with LANGUAGE blocks that a
// LANGUAGE_MAP names, strings with C escapes ("\"", "\\", octal "\303\251") in any code page, and
// blocks and maps spread over as many lines as the author liked. libcdio reads that layout only
// in part: it refuses a map over several lines or a line past 512 bytes, shows escapes as typed
// and reads every byte as Latin-1. The text is read here, and libcdio is handed the TOC without
// its CD_TEXT blocks.
#include <string>
#include <string_view>

#include "drives/disctext.h"

namespace sorvo::drives {

struct NormalisedToc {
  std::string toc;  // for libcdio: the same tracks, "\n" line ends, no CD_TEXT blocks
  DiscText text;    // in UTF-8, of the language chosen by ChooseLanguage; one entry per TRACK
};

NormalisedToc NormaliseToc(std::string_view bytes);

}  // namespace sorvo::drives
