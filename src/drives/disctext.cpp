/*
 * Collects disc and track texts into a DiscText, either by scanning a CUE sheet line by line or by
 * asking libcdio for its CD-Text. Both ways index tracks from 0 in disc order and limit the length
 * of a text. ReadCueText returns lists of trackCount entries even when the sheet cannot be opened,
 * while ReadCdText leaves them empty when there is no CD-Text.
 */
#include "drives/disctext.h"

#include <cdio/cdtext.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace sorvo::drives {
namespace {

// A CD-Text field holds at most a few hundred characters; a sheet's line may be anything.
constexpr std::size_t kMaxTextBytes = 1024;
constexpr std::size_t kMaxSheetLines = 100000;

std::string Lower(std::string text) {
  // The unsigned char parameter matters: a byte above 0x7F could otherwise reach tolower as a
  // negative value, which is undefined.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The argument of a TITLE or PERFORMER line: a quoted text, or the rest of the line.
std::string Argument(const std::string& line, std::size_t from) {
  const std::size_t start = line.find_first_not_of(" \t", from);
  if (start == std::string::npos) return {};
  std::string value;
  if (line[start] == '"') {
    const std::size_t end = line.find('"', start + 1);
    // Without a closing quote the rest of the line is taken, so TITLE "Blue still gives Blue.
    value = line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
  } else {
    const std::size_t end = line.find_last_not_of(" \t\r");
    value = line.substr(start, end + 1 - start);
  }
  // Drops control characters, including the carriage return an unclosed quote may have taken
  // along. Bytes from 0x80 up stay, since they carry the letters of UTF-8 and other code pages.
  value.erase(std::remove_if(value.begin(), value.end(),
                             [](unsigned char c) { return c < 0x20 || c == 0x7F; }),
              value.end());
  if (value.size() > kMaxTextBytes) value.resize(kMaxTextBytes);
  return value;
}

std::string Field(const cdtext_t* text, cdtext_field_t field, track_t track) {
  const char* value = cdtext_get_const(text, field, track);
  if (value == nullptr) return {};
  std::string result(value, ::strnlen(value, kMaxTextBytes));
  return result;
}

}  // namespace

bool DiscText::Empty() const {
  // all_of is true for an empty list, so a DiscText without track lists counts as empty too.
  const auto blank = [](const std::string& s) { return s.empty(); };
  return title.empty() && performer.empty() &&
         std::all_of(trackTitles.begin(), trackTitles.end(), blank) &&
         std::all_of(trackPerformers.begin(), trackPerformers.end(), blank);
}

DiscText ReadCueText(const std::filesystem::path& sheet, std::size_t trackCount) {
  DiscText text;
  text.trackTitles.resize(trackCount);
  text.trackPerformers.resize(trackCount);
  std::ifstream in(sheet, std::ios::binary);
  std::string line;
  // -1 while the lines speak of the disc.
  long track = -1;
  for (std::size_t n = 0; n < kMaxSheetLines && std::getline(in, line); ++n) {
    // A UTF-8 byte order mark would otherwise stick to the first keyword and keep it from being
    // recognised.
    if (n == 0 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    const std::size_t end = line.find_first_of(" \t", start);
    const std::string keyword = Lower(line.substr(start, end - start));
    if (keyword == "track") {
      // Tracks are counted by their order, not by the number written: a sheet that begins with
      // TRACK 05 fills index 0.
      ++track;
      continue;
    }
    if (keyword != "title" && keyword != "performer") continue;
    const std::string value = Argument(line, end == std::string::npos ? line.size() : end);
    // A repeated line replaces the earlier value, and texts of tracks beyond trackCount are
    // dropped.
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
  DiscText text;
  cdtext_t* cdtext = cdio_get_cdtext(cdio);  // belongs to the handle
  if (cdtext == nullptr) return text;
  // In CD-Text, track 0 stands for the disc as a whole.
  text.title = Field(cdtext, CDTEXT_FIELD_TITLE, 0);
  text.performer = Field(cdtext, CDTEXT_FIELD_PERFORMER, 0);
  const track_t first = cdio_get_first_track_num(cdio);
  for (std::size_t i = 0; i < trackCount; ++i) {
    // CD-Text is asked by the disc's own track numbers: if the first is 3, index 0 reads track 3.
    const auto track = static_cast<track_t>(first + i);
    text.trackTitles.push_back(Field(cdtext, CDTEXT_FIELD_TITLE, track));
    text.trackPerformers.push_back(Field(cdtext, CDTEXT_FIELD_PERFORMER, track));
  }
  return text;
}

}  // namespace sorvo::drives
