/*
 * Turns 8-bit text from discs and sheets into UTF-8, choosing the code page by looking at the
 * bytes. Two converters widen Windows-1251 and Latin-1, and a counting test tells Russian from
 * Western text. GuessToUtf8 applies them to raw bytes, while RepairCp1251AsLatin1 first undoes a
 * Latin-1 reading already made and then judges the recovered bytes. Both try UTF-8 before the
 * counting test.
 */
#include "drives/textcodes.h"

#include <cstdint>

#include "handover/utf8.h"

namespace sorvo::drives {
namespace {

// Windows-1251 from 0x80 to 0xBF; 0xC0 to 0xFF are А to я in order. 0x98 is unassigned.
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

bool RussianLetter(unsigned char byte) {
  return byte >= 0xC0 || byte == 0xA8 || byte == 0xB8;  // А..я, Ё, ё
}

bool AsciiLetter(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

}  // namespace

// From 0xC0 up the letters follow Unicode's order, so an offset is enough: 0xDF gives 0x0410 +
// 0x1F = U+042F, Я. The unassigned 0x98 comes out as U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80)
      out += ch;
    else if (byte >= 0xC0)
      handover::AppendUtf8(out, 0x0410 + (byte - 0xC0));
    else
      handover::AppendUtf8(out, kCp1251High[byte - 0x80]);
  }
  return out;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) handover::AppendUtf8(out, static_cast<unsigned char>(ch));
  return out;
}

std::optional<std::string> Utf8ToLatin1(std::string_view utf8) {
  if (!handover::IsValidUtf8(utf8)) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
    } else if (lead == 0xC2 || lead == 0xC3) {
      // The validity check above guarantees a continuation byte here. For é, C3 A9, this gives (3
      // << 6) | 0x29 = 0xE9.
      const auto next = static_cast<unsigned char>(utf8[++i]);
      out += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// Latin-1 "Café" counts one high letter against three ASCII ones and has no all-Russian word, so
// it is not taken for Russian. A byte that is no letter ends a word.
bool LooksLikeCp1251(std::string_view bytes) {
  int russian = 0;
  int ascii = 0;
  int russianWords = 0;  // words of three letters or more, all Russian
  int wordLength = 0;
  bool wordAllRussian = true;
  const auto endWord = [&] {
    if (wordLength >= 3 && wordAllRussian) ++russianWords;
    wordLength = 0;
    wordAllRussian = true;
  };
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (RussianLetter(byte)) {
      ++russian;
      ++wordLength;
    } else if (AsciiLetter(byte)) {
      ++ascii;
      ++wordLength;
      wordAllRussian = false;
    } else {
      endWord();
    }
  }
  endWord();
  return russian > 0 && (russianWords > 0 || russian > ascii);
}

std::string RepairCp1251AsLatin1(std::string_view utf8) {
  // A character beyond U+00FF cannot come from a Latin-1 reading, so such a text is returned as it
  // is.
  const std::optional<std::string> bytes = Utf8ToLatin1(utf8);
  if (!bytes) return std::string(utf8);
  // Some burners write UTF-8 under the Latin-1 label; a Latin-1 text is hardly ever valid UTF-8.
  if (*bytes != utf8 && handover::IsValidUtf8(*bytes)) return *bytes;
  return LooksLikeCp1251(*bytes) ? Cp1251ToUtf8(*bytes) : std::string(utf8);
}

std::string GuessToUtf8(std::string_view bytes) {
  // UTF-8 has to be tested first: 0xD0 and 0xD1, which lead Russian letters in UTF-8, also count
  // as letters in Windows-1251.
  if (handover::IsValidUtf8(bytes)) return std::string(bytes);
  return LooksLikeCp1251(bytes) ? Cp1251ToUtf8(bytes) : Latin1ToUtf8(bytes);
}

}  // namespace sorvo::drives
