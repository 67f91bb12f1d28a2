/*
 * Each setter stores the new value before emitting, so a directly connected slot already reads it
 * through the getters.
 */
#include "player/playerstatus.h"

namespace sorvo::player {

void PlayerStatus::SetState(PlayState state) {
  if (state == state_) return;
  state_ = state;
  emit StateChanged(state);
}

void PlayerStatus::SetCurrentTrack(int trackNumber) {
  if (trackNumber == currentTrack_) return;
  currentTrack_ = trackNumber;
  emit CurrentTrackChanged(trackNumber);
}

}  // namespace sorvo::player
