#pragma once
// The three forms a registry export text comes in. The store writes its own: "REGEDIT4" in UTF-8,
// REG_SZ and REG_EXPAND_SZ bytes (hex(1), hex(2)) in UTF-8. A user moving from Windows brings
// what regedit writes there: "Windows Registry Editor Version 5.00" in UTF-16 with a byte-order
// mark and UTF-16 hex(1)/hex(2) bytes, or a REGEDIT4 export in the system's ANSI code page, for a
// Russian system Windows-1251, in its text and its hex bytes alike. All three are read.
#include <optional>
#include <string>
#include <string_view>

namespace sorvo::platform {

enum class RegistryExportForm {
  Regedit4,      // "REGEDIT4" in UTF-8: the store's own form
  Regedit4Ansi,  // "REGEDIT4" in Windows-1251: an export of Windows 95 to XP's regedit4 form
  Regedit5,      // "Windows Registry Editor Version 5.00", in UTF-16
};

struct DecodedRegistryExport {
  std::string text;  // UTF-8, without a byte-order mark
  bool wasUtf16 = false;
  bool wasCp1251 = false;
};

// The text of a store file in UTF-8: from UTF-16 with a byte-order mark, else each line from UTF-8
// or, where it is none, from Windows-1251.
DecodedRegistryExport DecodeRegistryExport(std::string_view bytes);

// The export form a first line names, if any, in a file decoded as given.
std::optional<RegistryExportForm> RegistryExportHeader(std::string_view line,
                                                       const DecodedRegistryExport& decoded);

// The text of hex(1) or hex(2) bytes up to the terminating NUL: UTF-16LE in a version 5.00 export,
// Windows-1251 in an ANSI one, and UTF-8 (else Windows-1251) in the store's own. Nothing when the
// bytes are no text.
std::optional<std::string> RegistryExportText(std::string_view bytes, RegistryExportForm form);

}  // namespace sorvo::platform
