#pragma once
// SHA-256 (FIPS 180-4), for names derived from texts of any length. A later start computes
// the running window's socket name with it before it loads any library that could.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvo::handover {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::string_view bytes);

// The digest as lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace sorvo::handover
