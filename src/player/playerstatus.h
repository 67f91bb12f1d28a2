#pragma once
// What the player announces of itself: its play state, the current track and its facts, the disc,
// which commands can act now, the repeat and shuffle switches and the position. The player's
// engine sets it where the state changes (the transport, the disc's loading, the run's advance);
// listeners (the title, the sound stream's name, the media controls) connect to its signals and
// read it instead of looking at the window. No widgets, so a listener needs none either.
#include <QObject>
#include <QString>
#include <cstdint>

#include "player/playstate.h"

namespace sorvo::player {

// The current track as listeners see it; all empty without a disc or a current track.
struct TrackFacts {
  QString discIdent;
  QString artist;
  QString album;
  QString coverFile;    // the disc's kept cover, or empty
  int position = 0;     // place in the active order, 1-based; 0: none
  int trackNumber = 0;  // number on the disc, 1-based; 0: none
  QString title;
  std::uint32_t startMs = 0;  // where the track starts on the disc
  std::uint32_t lengthMs = 0;

  bool operator==(const TrackFacts&) const = default;
};

// Which commands would act now: a command that would do nothing reads false.
struct Abilities {
  bool canPlay = false;
  bool canPause = false;
  bool canGoNext = false;
  bool canGoPrevious = false;
  bool canSeek = false;

  bool operator==(const Abilities&) const = default;
};

class PlayerStatus : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  PlayState State() const { return state_; }
  // The current track's number on the disc, 1-based; 0 without a disc or a current track.
  int CurrentTrack() const { return track_.trackNumber; }
  const TrackFacts& Track() const { return track_; }
  const Abilities& Can() const { return can_; }
  bool Repeat() const { return repeat_; }
  bool Shuffle() const { return shuffle_; }

  // Milliseconds into the current track: asked of the device when it can tell, else the whole
  // seconds the player last showed. 0 without a current track.
  std::int64_t PositionMs() const;

  // Each setter announces only a change, and every change also as Changed.
  void SetState(PlayState state);
  void SetTrack(const TrackFacts& track);
  void SetAbilities(const Abilities& can);
  void SetModes(bool repeat, bool shuffle);
  // The open device (-1: none) and the seconds shown, which PositionMs needs; never announced.
  void SetDevice(std::int32_t deviceId) { device_ = deviceId; }
  void SetShownSeconds(int seconds) { shownSeconds_ = seconds; }
  // The disc was loaded, went away, or its description changed.
  void AnnounceDisc() { emit DiscChanged(); }
  // The position jumped: a seek, a step to another track, a stop; not the steady play.
  void AnnounceJump() { emit PositionJumped(); }

 signals:
  void StateChanged(sorvo::player::PlayState state);
  void CurrentTrackChanged(int trackNumber);
  // Any of the current track's facts changed (another track, or its description).
  void TrackChanged();
  void DiscChanged();
  void PositionJumped();
  // Anything a listener reads changed: the state, the track, the abilities or the switches.
  void Changed();

 private:
  PlayState state_ = PlayState::Ready;
  TrackFacts track_;
  Abilities can_;
  bool repeat_ = false;
  bool shuffle_ = false;
  std::int32_t device_ = -1;
  int shownSeconds_ = 0;
};

}  // namespace sorvo::player
