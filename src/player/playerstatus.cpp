/*
 * Holds what the engine last set and tells listeners only of differences: a setter stores the new
 * value before it emits, so a slot that reads back sees it, and Changed comes last.
 */
#include "player/playerstatus.h"

#include <algorithm>

#include "device/cdaudio.h"

namespace sorvo::player {

void PlayerStatus::SetState(PlayState state) {
  if (state == state_) return;
  state_ = state;
  emit StateChanged(state);
  emit Changed();
}

void PlayerStatus::SetTrack(const TrackFacts& track) {
  if (track == track_) return;
  // Compared before track_ is overwritten, or the numbers would always match.
  const bool otherTrack = track.trackNumber != track_.trackNumber;
  track_ = track;
  if (otherTrack) emit CurrentTrackChanged(track.trackNumber);
  emit TrackChanged();
  emit Changed();
}

void PlayerStatus::SetAbilities(const Abilities& can) {
  if (can == can_) return;
  can_ = can;
  emit Changed();
}

void PlayerStatus::SetModes(bool repeat, bool shuffle) {
  if (repeat == repeat_ && shuffle == shuffle_) return;
  repeat_ = repeat;
  shuffle_ = shuffle;
  emit Changed();
}

std::int64_t PlayerStatus::PositionMs() const {
  if (track_.trackNumber == 0 || device_ == -1) return 0;
  std::uint32_t position = 0;
  if (device::QueryStatus(device_, drives::MCI_STATUS_POSITION, position) != 0) {
    return static_cast<std::int64_t>(std::max(shownSeconds_, 0)) * 1000;
  }
  // The guard keeps the unsigned subtraction from wrapping: start 60000 gives 5000 at 65000, but 0
  // at 59000.
  return position > track_.startMs ? static_cast<std::int64_t>(position - track_.startMs) : 0;
}

}  // namespace sorvo::player
