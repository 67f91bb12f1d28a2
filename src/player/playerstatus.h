#pragma once
// What the player announces of itself: its play state, the current track and the disc. The
// main window drives it; listeners (the media controls, the sound stream's name) connect to its
// signals instead of looking at the window. No widgets, so a listener needs none either.
#include <QObject>

#include "player/playstate.h"

namespace sorvo::player {

class PlayerStatus : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  PlayState State() const { return state_; }
  // The current track's number on the disc, 1-based; 0 without a disc or a current track.
  int CurrentTrack() const { return currentTrack_; }

  // Each setter announces only a change.
  void SetState(PlayState state);
  void SetCurrentTrack(int trackNumber);
  // The disc was loaded, went away, or its description changed.
  void AnnounceDisc() { emit DiscChanged(); }
  // The position jumped: a seek, a step to another track, a stop; not the steady play.
  void AnnounceJump() { emit PositionJumped(); }

 signals:
  void StateChanged(sorvo::player::PlayState state);
  void CurrentTrackChanged(int trackNumber);
  void DiscChanged();
  void PositionJumped();

 private:
  PlayState state_ = PlayState::Ready;
  int currentTrack_ = 0;
};

}  // namespace sorvo::player
