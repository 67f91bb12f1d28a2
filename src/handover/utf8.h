#pragma once
// Text to UTF-8, for code that must do without Qt (the program's entry) and for the code pages.
#include <string>
#include <string_view>

namespace sorvo::handover {

// Appends the character's UTF-8 bytes.
void AppendUtf8(std::string& out, char32_t ch);

// UTF-16 text as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Whether the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing beyond
// U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

}  // namespace sorvo::handover
