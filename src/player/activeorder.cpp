/*
 * Answers which positions of an order hold a track, with IsLiveEntry as the one test behind every
 * lookup. Positions are checked before they index the vector.
 */
#include "player/activeorder.h"

#include <algorithm>

namespace sorvo::player {

bool IsLiveEntry(std::int8_t entry, int trackCount) {
  return entry >= 1 && entry <= trackCount;
}

int LastLivePosition(const std::vector<std::int8_t>& order, int trackCount) {
  const int size = static_cast<int>(std::min<std::size_t>(order.size(), 255));
  // With 3 tracks, {3, -1, 2, -1} skips position 4 and returns 3; the gap at 2 does not matter.
  for (int position = size; position >= 1; --position) {
    if (IsLiveEntry(order[static_cast<std::size_t>(position - 1)], trackCount)) return position;
  }
  return 0;
}

bool HoldsTrack(const std::vector<std::int8_t>& order, int position, int trackCount) {
  if (position < 1 || static_cast<std::size_t>(position) > order.size()) return false;
  return IsLiveEntry(order[static_cast<std::size_t>(position - 1)], trackCount);
}

int LivePosition(const std::vector<std::int8_t>& order, int position, int trackCount) {
  return HoldsTrack(order, position, trackCount) ? position : LastLivePosition(order, trackCount);
}

std::uint8_t TrackIndexAt(const std::vector<std::int8_t>& order, int position, int trackCount) {
  // Here 0 is also the index of track 1, so callers that must tell them apart ask HoldsTrack
  // first.
  if (!HoldsTrack(order, position, trackCount)) return 0;
  return static_cast<std::uint8_t>(order[static_cast<std::size_t>(position - 1)] - 1);
}

}  // namespace sorvo::player
