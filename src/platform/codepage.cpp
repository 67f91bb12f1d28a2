#include "platform/codepage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace sorvo::platform {
namespace {

using Table = std::array<char16_t, 128>;  // the characters of bytes 0x80 to 0xFF

// Windows-1251. Byte 0x98 is unassigned in the code page; it maps to U+0098 so that nothing is
// lost when a file holding it is read and written back.
constexpr Table kCp1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xF8
};

// 866 (DOS Cyrillic).
constexpr Table kCp866 = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0x80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0x88
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0x90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0x98
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xA0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xE0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xE8
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // 0xF8
};

constexpr char kUnmappable = '?';

constexpr char32_t CharOf(const Table& table, unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{table[byte - 0x80]};
}

// The byte of a character in a code page; the tables are small, a linear search is enough.
constexpr std::optional<unsigned char> ByteOf(const Table& table, char32_t ch) {
  if (ch < 0x80) return static_cast<unsigned char>(ch);
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i] == ch) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

// One decoded UTF-8 sequence: the character and the number of bytes it took, or no character
// for a malformed sequence, which then counts as one bad byte.
struct Decoded {
  std::optional<char32_t> ch;
  std::size_t length;
};

Decoded DecodeUtf8(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t ch = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, ch = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, ch = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, ch = lead & 0x07, minimum = 0x10000;
  } else {
    return {std::nullopt, 1};
  }
  if (pos + length > text.size()) return {std::nullopt, 1};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return {std::nullopt, 1};
    ch = (ch << 6) | (next & 0x3F);
  }
  // Overlong forms, UTF-16 surrogates and values past the Unicode range are not characters.
  if (ch < minimum || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) return {std::nullopt, 1};
  return {ch, length};
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    // The tables hold only characters of the Basic Multilingual Plane.
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string FromUtf8(const Table& table, std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Decoded decoded = DecodeUtf8(utf8, pos);
    pos += decoded.length;
    const std::optional<unsigned char> byte =
        decoded.ch ? ByteOf(table, *decoded.ch) : std::nullopt;
    out += byte ? static_cast<char>(*byte) : kUnmappable;
  }
  return out;
}

std::string ToUtf8(const Table& table, std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char byte : bytes) AppendUtf8(out, CharOf(table, static_cast<unsigned char>(byte)));
  return out;
}

// The look-alike in Windows-1251 of an 866 character that 1251 lacks.
constexpr char BestFitAnsi(char32_t ch) {
  switch (ch) {
    case 0x2502:  // │
    case 0x2551:  // ║
      return '|';
    case 0x2500:  // ─
      return '-';
    case 0x2550:  // ═
      return '=';
    case 0x2219:  // ∙
      return static_cast<char>(0xB7);
    case 0x221A:  // √
      return 'v';
    default:
      break;
  }
  if (ch >= 0x2500 && ch <= 0x257F) return '+';  // corners, tees and crosses
  return kUnmappable;
}

constexpr std::array<char, 256> MakeOemToAnsi() {
  std::array<char, 256> map{};
  for (std::size_t byte = 0; byte < map.size(); ++byte) {
    const char32_t ch = CharOf(kCp866, static_cast<unsigned char>(byte));
    const std::optional<unsigned char> ansi = ByteOf(kCp1251, ch);
    map[byte] = ansi ? static_cast<char>(*ansi) : BestFitAnsi(ch);
  }
  return map;
}

constexpr std::array<char, 256> kOemToAnsi = MakeOemToAnsi();

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
  return FromUtf8(kCp1251, utf8);
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  return ToUtf8(kCp1251, bytes);
}

std::string Cp866ToUtf8(std::string_view bytes) {
  return ToUtf8(kCp866, bytes);
}

std::string Utf8ToCp866(std::string_view utf8) {
  return FromUtf8(kCp866, utf8);
}

std::string OemToAnsi(std::string_view bytes) {
  std::string out(bytes);
  for (char& byte : out) byte = kOemToAnsi[static_cast<unsigned char>(byte)];
  return out;
}

}  // namespace sorvo::platform
