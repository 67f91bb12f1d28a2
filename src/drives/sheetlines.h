#pragma once
// The lines of a CUE sheet or cdrdao TOC file as their authors' tools write them: with or without
// a UTF-8 byte-order mark, and with Windows, Unix or old Macintosh line ends. libcdio reads only
// "\n"-ended lines without the mark; every reader of a sheet here goes through these instead.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sorvo::drives {

// A sheet is a few kilobytes; anything past this is not read.
inline constexpr std::size_t kMaxSheetBytes = 4 * 1024 * 1024;

// The file's bytes, at most kMaxSheetBytes of them; empty when it cannot be read.
std::string ReadSheetFile(const std::filesystem::path& file);

// The lines without their ends ("\r\n", "\n" or a lone "\r") and without a leading byte-order mark.
std::vector<std::string> SheetLines(std::string_view bytes);

// A text taken from a sheet or a disc for a name: without bytes below 0x20 and 0x7F (control
// codes that would reach files and window titles), and cut to maxBytes, at a character's start
// where the text is UTF-8.
std::string CleanText(std::string_view text, std::size_t maxBytes);

}  // namespace sorvo::drives
