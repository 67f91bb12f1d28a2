#pragma once
// Single-byte code pages of the program's files: Windows-1251 (the ANSI code page of the Russian
// texts: catalogue files, the now-playing file) and 866 (the OEM code page of the Russian DOS
// console). Strings in memory are UTF-8; these functions convert at the edge of a file whose
// byte format is fixed.
#include <string>
#include <string_view>

namespace sorvo::platform {

// UTF-8 to Windows-1251. A character with no Windows-1251 form, and every byte that is not part
// of a well-formed UTF-8 sequence, becomes '?'.
std::string Utf8ToCp1251(std::string_view utf8);

// Windows-1251 to UTF-8. Every byte has a character; the one unassigned byte 0x98 stands for the
// control character U+0098, so any byte string survives a round trip unchanged.
std::string Cp1251ToUtf8(std::string_view bytes);

// 866 to UTF-8; every byte has a character.
std::string Cp866ToUtf8(std::string_view bytes);

// UTF-8 to 866, with '?' for what 866 cannot hold and for malformed UTF-8.
std::string Utf8ToCp866(std::string_view utf8);

// The OEM-to-ANSI buffer conversion: each 866 byte becomes the Windows-1251 byte of the same
// character, so the result has exactly the input's length. The 866 characters that 1251 lacks
// (box drawing, blocks and shades, the bullet operator, the square root, the black square) get
// the system's best-fit replacement for 1251: └ gives 'L', ┬ 'T', ╞ the broken bar, ╔ 'г',
// ▀ '-', ∙ the bullet.
std::string OemToAnsi(std::string_view bytes);

}  // namespace sorvo::platform
