#include "drives/sheetlines.h"

#include <algorithm>
#include <fstream>

namespace sorvo::drives {

std::string ReadSheetFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // In pieces, as large as the sheet is: a buffer of the whole limit would be written and kept
  // for every sheet read, and the memory it took would stay with the process afterwards.
  constexpr std::size_t kPiece = 64 * 1024;
  std::string bytes;
  while (in && bytes.size() < kMaxSheetBytes) {
    const std::size_t had = bytes.size();
    bytes.resize(std::min(had + kPiece, kMaxSheetBytes));
    in.read(bytes.data() + had, static_cast<std::streamsize>(bytes.size() - had));
    bytes.resize(had + static_cast<std::size_t>(in.gcount()));
  }
  bytes.shrink_to_fit();
  return bytes;
}

std::vector<std::string> SheetLines(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

std::string CleanText(std::string_view text, std::size_t maxBytes) {
  std::string clean;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) clean += c;
  }
  if (clean.size() <= maxBytes) return clean;
  // Bytes 0x80 to 0xBF continue a UTF-8 character: cut before the character they belong to. In a
  // text of another code page they are letters, and at most three of them go.
  std::size_t cut = maxBytes;
  for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80;
       ++back)
    --cut;
  clean.resize(cut);
  return clean;
}

}  // namespace sorvo::drives
