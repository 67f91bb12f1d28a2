#pragma once
// The CDDB (freedb) disc identity, computed as libcddb and the CDDB servers do: every track of
// the disc counts, data tracks included, and the real lead-out ends it. libdiscid computes it
// too, but refuses discs past 90 minutes, which CDDB names like any other; the lookup shares this
// header so that the identity it sends is the one the catalogue file is named by.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace sorvo::drives {

// 8 lower-case hex digits for 1 to 99 ascending absolute sector addresses (track 1 usually at
// 150) and the lead-out after them; empty for a table that is none.
inline std::string CddbDiscId(const std::vector<std::int32_t>& trackStarts, std::int32_t leadOut) {
  if (trackStarts.empty() || trackStarts.size() > 99) return {};
  std::int32_t previous = -1;
  for (const std::int32_t start : trackStarts) {
    if (start < 0 || start <= previous) return {};
    previous = start;
  }
  if (leadOut <= previous) return {};
  std::uint32_t digits = 0;
  for (const std::int32_t start : trackStarts) {
    for (std::int32_t seconds = start / 75; seconds > 0; seconds /= 10) {
      digits += static_cast<std::uint32_t>(seconds % 10);
    }
  }
  const auto seconds = static_cast<std::uint32_t>(leadOut / 75 - trackStarts.front() / 75);
  // The middle field has 16 bits; no disc comes near (99:59:74 is 6000 seconds).
  if (seconds > 0xFFFF) return {};
  const std::uint32_t id =
      (digits % 255) << 24 | seconds << 8 | static_cast<std::uint32_t>(trackStarts.size());
  char text[9];
  std::snprintf(text, sizeof text, "%08x", id);
  return text;
}

}  // namespace sorvo::drives
