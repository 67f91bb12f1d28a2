#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace sorvo::platform {
namespace {

const std::string kAllCyrillic =
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

struct KnownChar {
  unsigned char byte;
  const char* utf8;
};

struct CodePage {
  const char* name;
  std::string (*toUtf8)(std::string_view);
  std::string (*fromUtf8)(std::string_view);
  std::vector<KnownChar> known;
};

const CodePage kCodePages[] = {
    {"1251",
     Cp1251ToUtf8,
     Utf8ToCp1251,
     {{0xC0, "А"},
      {0xCD, "Н"},
      {0xE0, "а"},
      {0xFF, "я"},
      {0xA8, "Ё"},
      {0xB8, "ё"},
      {0xB9, "№"},
      {0xAA, "Є"},
      {0xB2, "І"},
      {0x88, "€"},
      {0x96, "–"},
      {0x41, "A"}}},
    {"866",
     Cp866ToUtf8,
     Utf8ToCp866,
     {{0x80, "А"},
      {0x8D, "Н"},
      {0x9F, "Я"},
      {0xA0, "а"},
      {0xAF, "п"},
      {0xE0, "р"},
      {0xEF, "я"},
      {0xF0, "Ё"},
      {0xF1, "ё"},
      {0xFC, "№"},
      {0xC4, "─"},
      {0xFF, "\u00A0"}}},
};

TEST(CodePages, KnownCharactersBothWays) {
  for (const CodePage& page : kCodePages) {
    SCOPED_TRACE(page.name);
    for (const auto& [byte, utf8] : page.known) {
      const std::string single(1, static_cast<char>(byte));
      EXPECT_EQ(page.toUtf8(single), utf8) << std::hex << int{byte};
      EXPECT_EQ(page.fromUtf8(utf8), single) << utf8;
    }
  }
}

TEST(CodePages, CyrillicAlphabetRoundTrips) {
  for (const CodePage& page : kCodePages) {
    SCOPED_TRACE(page.name);
    const std::string bytes = page.fromUtf8(kAllCyrillic);
    EXPECT_EQ(bytes.size(), 66u);
    EXPECT_EQ(bytes.find('?'), std::string::npos);
    EXPECT_EQ(page.toUtf8(bytes), kAllCyrillic);
  }
}

TEST(CodePages, EveryByteRoundTrips) {
  for (const CodePage& page : kCodePages) {
    EXPECT_EQ(page.fromUtf8(page.toUtf8(AllBytes())), AllBytes()) << page.name;
  }
}

TEST(CodePages, CharactersWithoutAFormBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1251("日本 ü😀"), "?? ??");
  EXPECT_EQ(Utf8ToCp866("€ „цитата“"), "? ?\xE6\xA8\xE2\xA0\xE2\xA0?");
  EXPECT_EQ(Utf8ToCp1251("─"), "?");  // box drawing exists in 866 only
}

TEST(CodePages, MalformedUtf8BytesBecomeQuestionMarks) {
  const struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"\xFF", "?"},
      {"a\xD0", "a?"},               // cut-off sequence at the end
      {"\xD0z", "?z"},               // lead byte without its continuation
      {"\x80\xBF", "??"},            // stray continuation bytes
      {"\xC0\x80", "??"},            // overlong form of NUL
      {"\xED\xA0\x80", "???"},       // UTF-16 surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"\xD0\x90\xFF\xD0\xAF", "\xC0?\xDF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1251(c.input), c.expected);
}

TEST(OemToAnsi, ConvertsRussianTextKeepingItsLength) {
  EXPECT_EQ(OemToAnsi("\x8F\xE0\xA8\xA2\xA5\xE2 \xF0"),
            "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8");  // Привет Ё
  const std::string oem = Utf8ToCp866("Ёлка, Привет мир! №5 ё");
  const std::string ansi = OemToAnsi(oem);
  EXPECT_EQ(ansi.size(), oem.size());
  EXPECT_EQ(ansi, Utf8ToCp1251("Ёлка, Привет мир! №5 ё"));
}

TEST(OemToAnsi, EveryCyrillicLetterAndSharedSignMapsToItsAnsiByte) {
  const std::string shared = kAllCyrillic + "ЄєЇїЎў°·№¤\u00A0 az09";
  EXPECT_EQ(OemToAnsi(Utf8ToCp866(shared)), Utf8ToCp1251(shared));
}

// What the system's OEM-to-ANSI conversion gives for each byte from 0x80 to 0xFF: the letters
// of 866 at their Windows-1251 places, and for the box drawing, blocks and signs that 1251 lacks
// the best-fit replacement of Microsoft's table for 1251.
// clang-format off
constexpr unsigned char kExpectedHighHalf[128] = {
    // 0x80-0x9F: А..Я
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    // 0xA0-0xAF: а..п
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    // 0xB0-0xBF: ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    '-',  '-',  '-',  0xA6, '+',  0xA6, 0xA6, 0xAC, 0xAC, 0xA6, 0xA6, 0xAC, '-',  '-',  '-',  0xAC,
    // 0xC0-0xCF: └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    'L',  '+',  'T',  '+',  '-',  '+',  0xA6, 0xA6, 'L',  0xE3, 0xA6, 'T',  0xA6, '=',  '+',  0xA6,
    // 0xD0-0xDF: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0xA6, 'T',  'T',  'L',  'L',  '-',  0xE3, '+',  '+',  '-',  '-',  '-',  '-',  0xA6, 0xA6, '-',
    // 0xE0-0xEF: р..я
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
    // 0xF0-0xFF: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ no-break space
    0xA8, 0xB8, 0xAA, 0xBA, 0xAF, 0xBF, 0xA1, 0xA2, 0xB0, 0x95, 0xB7, 'v',  0xB9, 0xA4, 0xA6, 0xA0,
};
// clang-format on

TEST(OemToAnsi, EveryHighByteGivesTheSystemsBestFit) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string out = OemToAnsi(std::string(1, static_cast<char>(byte)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), kExpectedHighHalf[byte - 0x80])
        << std::hex << "byte 0x" << byte;
  }
  EXPECT_EQ(OemToAnsi(std::string("\x00\x1F\x7F", 3)), std::string("\x00\x1F\x7F", 3));
}

TEST(OemToAnsi, CapitalLettersWrittenInAnsiReadBackAsBoxDrawing) {
  // A title held in Windows-1251 and passed through the conversion, as the now-playing line is.
  EXPECT_EQ(OemToAnsi(Utf8ToCp1251("АВЖЙСЯщюё№")), "\x4C\x54\xA6\xE3\x54\x2D\x95\xA6\xAC\xA6");
  EXPECT_EQ(OemToAnsi(Utf8ToCp866("┌─┐│║╔═╗└┘╬")), "--\xAC\xA6\xA6\xE3=\xACL-+");
  EXPECT_EQ(OemToAnsi(Utf8ToCp866("∙√░▓█■")), "\x95v---\xA6");
}

}  // namespace
}  // namespace sorvo::platform
