#include "platform/registryexport.h"

#include <QString>
#include <QStringDecoder>

#include "platform/codepage.h"

namespace sorvo::platform {
namespace {

bool IsUtf8(std::string_view text) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder decodes only when its result becomes a QString.
  const QString decoded = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return !decoder.hasError();
}

// UTF-16 text as UTF-8; nothing for an odd count of bytes or a broken surrogate pair.
std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  QStringDecoder decoder(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                         QStringDecoder::Flag::Stateless);
  const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (decoder.hasError()) return std::nullopt;
  return text.toStdString();
}

}  // namespace

DecodedRegistryExport DecodeRegistryExport(std::string_view bytes) {
  DecodedRegistryExport decoded;
  const bool little = bytes.starts_with("\xFF\xFE");
  if (little || bytes.starts_with("\xFE\xFF")) {
    bytes.remove_prefix(2);
    // A last odd byte (a cut file) is left out rather than the whole file.
    if (bytes.size() % 2 != 0) bytes.remove_suffix(1);
    if (std::optional<std::string> text = Utf16ToUtf8(bytes, !little)) {
      decoded.text = std::move(*text);
      decoded.wasUtf16 = true;
      return decoded;
    }
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // Line by line, so that one line typed in another code page into our own UTF-8 file changes
  // nothing else.
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view line = bytes.substr(0, end == std::string_view::npos ? end : end + 1);
    if (IsUtf8(line)) {
      decoded.text += line;
    } else {
      decoded.text += Cp1251ToUtf8(line);
      decoded.wasCp1251 = true;
    }
    bytes.remove_prefix(line.size());
  }
  return decoded;
}

std::optional<RegistryExportForm> RegistryExportHeader(std::string_view line,
                                                       const DecodedRegistryExport& decoded) {
  if (line == "REGEDIT4")
    return decoded.wasCp1251 ? RegistryExportForm::Regedit4Ansi : RegistryExportForm::Regedit4;
  if (line == "Windows Registry Editor Version 5.00") return RegistryExportForm::Regedit5;
  return std::nullopt;
}

std::optional<std::string> RegistryExportText(std::string_view bytes, RegistryExportForm form) {
  if (form == RegistryExportForm::Regedit5) {
    // Up to the first NUL character, a pair of zero bytes at an even place.
    std::size_t end = 0;
    while (end + 1 < bytes.size() && (bytes[end] != '\0' || bytes[end + 1] != '\0')) end += 2;
    return Utf16ToUtf8(bytes.substr(0, std::min(end, bytes.size() & ~std::size_t{1})), false);
  }
  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  if (form == RegistryExportForm::Regedit4Ansi || !IsUtf8(text)) return Cp1251ToUtf8(text);
  return std::string(text);
}

}  // namespace sorvo::platform
