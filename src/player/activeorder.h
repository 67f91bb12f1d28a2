#pragma once
// Questions about an active order: one signed entry per position, a track number from 1 to the
// disc's track count or -1 for a removed slot. Positions count from 1; a position is a byte, so
// an order never has more than 255 of them.
#include <cstdint>
#include <vector>

namespace sorvo::player {

bool IsLiveEntry(std::int8_t entry, int trackCount);
// The last position that holds a track (removed slots stand after it), or 0 when none does.
int LastLivePosition(const std::vector<std::int8_t>& order, int trackCount);
bool HoldsTrack(const std::vector<std::int8_t>& order, int position, int trackCount);
// Where a command stands: the position itself when it holds a track, else the last one that
// does (the play list's removals can leave a position on a removed slot or past the order); 0
// when no position holds a track.
int LivePosition(const std::vector<std::int8_t>& order, int position, int trackCount);
// The 0-based index on the disc of the track at a position; the first track stands in for a
// position without one, so that no caller indexes past the disc.
std::uint8_t TrackIndexAt(const std::vector<std::int8_t>& order, int position, int trackCount);

// The current position in an active order, and the questions about it that the transport, the
// display and the run's advance all ask.
struct OrderPosition {
  const std::vector<std::int8_t>& order;
  int current = 0;
  int trackCount = 0;

  bool HasTrack() const { return HoldsTrack(order, current, trackCount); }
  // The 0-based index on the disc of the track at the position.
  std::uint8_t TrackIndex() const { return TrackIndexAt(order, current, trackCount); }
  int LastLive() const { return LastLivePosition(order, trackCount); }
};

}  // namespace sorvo::player
