#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(Cp1251, KnownCharactersBothWays) {
  const KnownChar cases[] = {{0xC0, "А"}, {0xCD, "Н"}, {0xE0, "а"}, {0xFF, "я"},
                             {0xA8, "Ё"}, {0xB8, "ё"}, {0xB9, "№"}, {0xAA, "Є"},
                             {0xB2, "І"}, {0x88, "€"}, {0x96, "–"}, {0x41, "A"}};
  for (const auto& [byte, utf8] : cases) {
    const std::string single(1, static_cast<char>(byte));
    EXPECT_EQ(Cp1251ToUtf8(single), utf8) << std::hex << int{byte};
    EXPECT_EQ(Utf8ToCp1251(utf8), single) << utf8;
  }
}

TEST(Cp866, KnownCharactersBothWays) {
  const KnownChar cases[] = {{0x80, "А"}, {0x8D, "Н"}, {0x9F, "Я"}, {0xA0, "а"},
                             {0xAF, "п"}, {0xE0, "р"}, {0xEF, "я"}, {0xF0, "Ё"},
                             {0xF1, "ё"}, {0xFC, "№"}, {0xC4, "─"}, {0xFF, "\u00A0"}};
  for (const auto& [byte, utf8] : cases) {
    const std::string single(1, static_cast<char>(byte));
    EXPECT_EQ(Cp866ToUtf8(single), utf8) << std::hex << int{byte};
    EXPECT_EQ(Utf8ToCp866(utf8), single) << utf8;
  }
}

TEST(CodePages, CyrillicAlphabetRoundTrips) {
  const std::string ansi = Utf8ToCp1251(kAllCyrillic);
  EXPECT_EQ(ansi.size(), 66u);
  EXPECT_EQ(ansi.find('?'), std::string::npos);
  EXPECT_EQ(Cp1251ToUtf8(ansi), kAllCyrillic);

  const std::string oem = Utf8ToCp866(kAllCyrillic);
  EXPECT_EQ(oem.size(), 66u);
  EXPECT_EQ(oem.find('?'), std::string::npos);
  EXPECT_EQ(Cp866ToUtf8(oem), kAllCyrillic);
}

TEST(CodePages, EveryByteRoundTrips) {
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(AllBytes())), AllBytes());
  EXPECT_EQ(Utf8ToCp866(Cp866ToUtf8(AllBytes())), AllBytes());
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

TEST(OemToAnsi, CharactersMissingFromAnsiGetALookAlike) {
  EXPECT_EQ(OemToAnsi(Utf8ToCp866("┌─┐│║╔═╗└┘╬")), "+-+||+=++++");
  EXPECT_EQ(OemToAnsi(Utf8ToCp866("∙√░▓█■")), "\xB7v????");
  EXPECT_EQ(OemToAnsi(std::string("\x00\x1F\x7F", 3)), std::string("\x00\x1F\x7F", 3));
}

}  // namespace
}  // namespace sorvo::platform
