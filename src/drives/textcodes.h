#pragma once
// The code pages of texts that discs and sheets carry. CD-Text declares ISO-8859-1 (or ASCII),
// but discs burned on Russian systems hold Windows-1251 bytes under that label, and cdrdao TOC
// files hold whatever their author's system wrote, UTF-8 included.
#include <optional>
#include <string>
#include <string_view>

namespace sorvo::drives {

std::string Cp1251ToUtf8(std::string_view bytes);
std::string Latin1ToUtf8(std::string_view bytes);
// The Latin-1 bytes of a UTF-8 text, when it has no character beyond U+00FF.
std::optional<std::string> Utf8ToLatin1(std::string_view utf8);

// Whether 8-bit bytes read as Russian in Windows-1251 rather than as a Western text in Latin-1:
// Russian words are runs of bytes from 0xC0 up, Western words mostly ASCII letters with an
// accented one among them.
bool LooksLikeCp1251(std::string_view bytes);

// A text that libcdio made UTF-8 from a block it read as Latin-1: read again as UTF-8 when its
// bytes are UTF-8, or as Windows-1251 when they look so.
std::string RepairCp1251AsLatin1(std::string_view utf8);
// 8-bit text of unknown code page as UTF-8: kept when it is UTF-8, else Windows-1251 when it
// looks so, else Latin-1.
std::string GuessToUtf8(std::string_view bytes);

}  // namespace sorvo::drives
