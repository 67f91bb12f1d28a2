#include "handover/commandline.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "handover/utf8.h"

namespace sorvo::handover {

namespace {

bool IsAsciiDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

bool IsAscii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::u16string Widened(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a percent-encoded address part; nullopt for a broken escape or an encoded NUL.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return bytes;
}

bool HasImageExtension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return false;
  }
  const std::string extension = UpperAscii(path.substr(dot));
  return extension == ".CUE" || extension == ".TOC" || extension == ".NRG";
}

}  // namespace

std::optional<std::string> ImageArgument(std::string_view argument,
                                         std::string_view currentFolder) {
  constexpr std::string_view kFileScheme = "file://";
  std::string path;
  if (argument.size() >= kFileScheme.size() &&
      UpperAscii(argument.substr(0, kFileScheme.size())) == "FILE://") {
    // file:///path or file://localhost/path: another machine's file is none of ours.
    const std::string_view rest = argument.substr(kFileScheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string host = UpperAscii(rest.substr(0, slash));
    if (!host.empty() && host != "LOCALHOST") return std::nullopt;
    // A query or fragment is no part of a file's name.
    const std::string_view encoded = rest.substr(slash, rest.find_first_of("?#", slash) - slash);
    const std::optional<std::string> decoded = PercentDecoded(encoded);
    if (!decoded) return std::nullopt;
    path = *decoded;
  } else if (argument.find("://") != std::string_view::npos || argument.empty()) {
    return std::nullopt;
  } else if (argument.front() == '/') {
    path = std::string(argument);
  } else if (!currentFolder.empty()) {
    path = std::string(currentFolder) + '/' + std::string(argument);
  } else {
    return std::nullopt;  // relative to a folder not known
  }
  if (!HasImageExtension(path)) return std::nullopt;
  return path;
}

std::string ImageNotHandedOverText() {
  return "Путь к образу диска нельзя передать запущенной программе Sorvo CD-Player: он длиннее " +
         std::to_string(kMaxImagePathBytes) +
         " байт, содержит управляющие символы или записан не в кодировке UTF-8";
}

std::string StillStartingText(const std::string& why) {
  return "Sorvo CD-Player уже запускается и не отвечает (" + why + ")";
}

std::optional<PostFrame> CommandLineMessage(std::u16string_view upperSwitch,
                                            std::u16string_view path) {
  if (upperSwitch == u"/DRIVE") {
    if (path.empty()) return std::nullopt;  // no drive letter to pass on
    return PostFrame{std::string(kPlayDriveMessage), 0, 100 * static_cast<std::intptr_t>(path[0])};
  }
  if (upperSwitch != u"/PLAY" && upperSwitch != u"/GOTO") return std::nullopt;

  // The track number is the two characters in front of a four-character extension ("05" in
  // D:\Track05.cda). A path too short to hold them has no number.
  const std::u16string_view digits = path.size() >= 6
                                         ? path.substr(path.size() - 6, 2)
                                         : path.substr(0, path.size() >= 4 ? path.size() - 4 : 0);
  const bool isNumber = digits.size() == 2 && IsAsciiDigit(digits[0]) && IsAsciiDigit(digits[1]);
  if (!isNumber || path.empty()) {
    throw std::invalid_argument("'" + Utf16ToUtf8(digits) + "' не является целым числом");
  }
  const std::intptr_t track = (digits[0] - u'0') * 10 + (digits[1] - u'0');
  return PostFrame{std::string(kSetTrackMessage), upperSwitch == u"/PLAY" ? 1u : 0u,
                   track + 100 * static_cast<std::intptr_t>(path[0])};
}

std::optional<PlainHandOver> ReadPlainCommandLine(const std::vector<std::string_view>& arguments) {
  if (arguments.empty()) return PlainHandOver{};
  // A lone argument may be a desktop address or a device path (cdda://sr0, /dev/sr0) that the
  // player turns into its drive.
  if (arguments.size() == 1) return std::nullopt;
  const std::string_view aSwitch = arguments[arguments.size() - 2];
  const std::string_view path = arguments.back();
  // Upper case and character positions beyond ASCII are the player's to work out.
  if (!IsAscii(aSwitch) || !IsAscii(path)) return std::nullopt;
  const std::string upperSwitch = UpperAscii(aSwitch);
  // After /DRIVE only a drive letter ("E:", "E:\") is plain; an address or a path names a device.
  if (upperSwitch == "/DRIVE" && !path.empty() &&
      !(path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':')) {
    return std::nullopt;
  }
  return PlainHandOver{CommandLineMessage(Widened(upperSwitch), Widened(path))};
}

}  // namespace sorvo::handover
