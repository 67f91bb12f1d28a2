/*
 * Collects the titles and performers of a disc and its tracks, from a CUE sheet or from CD-Text,
 * into the same DiscText. Both ways store tracks by position from 0, whatever number the disc
 * gives its first track, and pass each value through CleanText with one size limit. CD-Text can
 * hold several languages, so a block is chosen before any field is read.
 */
#include "drives/disctext.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "drives/sheetlines.h"
#include "drives/textcodes.h"

namespace sorvo::drives {
namespace {

// A CD-Text field holds at most a few hundred characters; a sheet's line may be anything.
constexpr std::size_t kMaxTextBytes = 1024;
// Bounds the work on a file that is no real sheet; lines past it are ignored without an error.
constexpr std::size_t kMaxSheetLines = 100000;

// Language codes as CD-Text blocks carry them, for ChooseLanguage.
constexpr int kRussian = 0x56;
constexpr int kEnglish = 0x09;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The argument of a TITLE or PERFORMER line: a quoted text, in which \" stands for a quotation
// mark and \\ for a backslash, or the rest of the line.
std::string Argument(const std::string& line, std::size_t from) {
  const std::size_t start = line.find_first_not_of(" \t", from);
  if (start == std::string::npos) return {};
  std::string value;
  if (line[start] == '"') {
    for (std::size_t i = start + 1; i < line.size() && line[i] != '"'; ++i) {
      // The backslash is skipped only before a quotation mark or another backslash, so C:\Music
      // keeps its own. A quoted text without a closing mark runs to the end of the line.
      if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
        ++i;
      value += line[i];
    }
  } else {
    const std::size_t end = line.find_last_not_of(" \t");
    value = line.substr(start, end + 1 - start);
  }
  return CleanText(value, kMaxTextBytes);
}

// Reads from the language block now selected in `text`; track 0 stands for the disc itself. A
// missing field gives an empty text, and the length scan stops at 4096 bytes even if no terminator
// comes.
std::string Field(const cdtext_t* text, cdtext_field_t field, track_t track) {
  const char* value = cdtext_get_const(text, field, track);
  if (value == nullptr) return {};
  return CleanText(RepairCp1251AsLatin1(std::string_view(value, ::strnlen(value, 4096))),
                   kMaxTextBytes);
}

}  // namespace

// Looks into the lists instead of at their sizes, because a sheet without titles still yields one
// blank entry per track.
bool DiscText::Empty() const {
  const auto blank = [](const std::string& s) { return s.empty(); };
  return title.empty() && performer.empty() &&
         std::all_of(trackTitles.begin(), trackTitles.end(), blank) &&
         std::all_of(trackPerformers.begin(), trackPerformers.end(), blank);
}

// Returns an index into `codes`, not a code. Russian wins over English wherever it stands: {0x09,
// 0x56} gives 1. With neither present the first entry is taken, and an empty list gives -1.
int ChooseLanguage(const std::vector<int>& codes) {
  for (const int wanted : {kRussian, kEnglish}) {
    const auto found = std::find(codes.begin(), codes.end(), wanted);
    if (found != codes.end()) return static_cast<int>(found - codes.begin());
  }
  return codes.empty() ? -1 : 0;
}

DiscText ReadCueText(const std::filesystem::path& sheet, std::size_t trackCount) {
  DiscText text;
  text.trackTitles.resize(trackCount);
  text.trackPerformers.resize(trackCount);
  const std::vector<std::string> lines = SheetLines(ReadSheetFile(sheet));
  // -1 while the lines speak of the disc.
  long track = -1;
  for (std::size_t n = 0; n < lines.size() && n < kMaxSheetLines; ++n) {
    const std::string& line = lines[n];
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    const std::size_t end = line.find_first_of(" \t", start);
    // Without a blank after the keyword `end` is npos, and substr then takes the rest of the line.
    const std::string keyword = Lower(line.substr(start, end - start));
    if (keyword == "track") {
      // Counts TRACK lines and ignores their numbers, so a sheet that starts at TRACK 04 still
      // fills entry 0.
      ++track;
      continue;
    }
    if (keyword != "title" && keyword != "performer") continue;
    // A keyword without an argument gives an empty value, which is stored too: the last line for a
    // title or performer wins.
    const std::string value = Argument(line, end == std::string::npos ? line.size() : end);
    if (track < 0) {
      (keyword == "title" ? text.title : text.performer) = value;
    } else if (static_cast<std::size_t>(track) < trackCount) {
      auto& list = keyword == "title" ? text.trackTitles : text.trackPerformers;
      list[static_cast<std::size_t>(track)] = value;
    }
  }
  return text;
}

DiscText ReadCdText(CdIo_t* cdio, std::size_t trackCount) {
  cdtext_t* cdtext = cdio_get_cdtext(cdio);  // belongs to the handle
  // Here the track lists are empty, not filled with blanks, so check their size before indexing.
  if (cdtext == nullptr) return {};
  return ReadCdText(cdtext, cdio_get_first_track_num(cdio), trackCount);
}

DiscText ReadCdText(cdtext_t* cdtext, track_t first, std::size_t trackCount) {
  DiscText text;
  // Up to eight language blocks; libcdio reads the first unless told otherwise.
  if (const cdtext_lang_t* listed = cdtext_list_languages_v2(cdtext)) {
    std::vector<int> codes;
    std::vector<int> blocks;
    for (int i = 0; i < 8; ++i) {
      if (listed[i] == CDTEXT_LANGUAGE_BLOCK_UNUSED) continue;
      // An invalid code becomes -1, which matches no wanted language but keeps its place, so the
      // block can still be the fallback.
      codes.push_back(listed[i] == CDTEXT_LANGUAGE_INVALID ? -1 : static_cast<int>(listed[i]));
      blocks.push_back(i);
    }
    // Unused blocks are left out of `codes`, so the choice is mapped back through `blocks`:
    // English in block 0 and Russian in block 2 give choice 1, block 2. This must precede the
    // Field calls, which read the selected block.
    if (const int chosen = ChooseLanguage(codes); chosen >= 0)
      cdtext_set_language_index(cdtext, blocks[static_cast<std::size_t>(chosen)]);
  }
  text.title = Field(cdtext, CDTEXT_FIELD_TITLE, 0);
  text.performer = Field(cdtext, CDTEXT_FIELD_PERFORMER, 0);
  for (std::size_t i = 0; i < trackCount; ++i) {
    // CD-Text is asked by the disc's own track numbers: with `first` 4, entry 0 comes from track
    // 4.
    const auto track = static_cast<track_t>(first + i);
    text.trackTitles.push_back(Field(cdtext, CDTEXT_FIELD_TITLE, track));
    text.trackPerformers.push_back(Field(cdtext, CDTEXT_FIELD_PERFORMER, track));
  }
  return text;
}

}  // namespace sorvo::drives
