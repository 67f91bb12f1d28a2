#pragma once
// What the desktop's media controls see of the player: the play state, the current track's
// description and position, and which commands are available. Read from the player each time.
#include <QVariantMap>
#include <cstdint>

namespace sorvo::player {
class TMainF;
}

namespace sorvo::mpris {

// "Playing" while the position poll runs, "Paused" while the time blinks, else "Stopped".
QString PlaybackStatus(const player::TMainF& player);
// "Playlist" while continuous play is on, else "None".
QString LoopStatus(const player::TMainF& player);

// The current track's id, title, artist, album, number and length; only the "no track" id
// without a disc.
QVariantMap Metadata(player::TMainF& player);
// The id of the track at the current position, stable between runs for the same disc.
QString TrackId(const player::TMainF& player);
inline const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// Everything the announced properties (status, loop, shuffle, metadata, the commands available)
// are made of, as plain values read straight from the player. Cheap to take and compare several
// times a second, where building the properties themselves is not: a property is built and
// compared only after these changed.
struct TPlayerFacts {
  QString playbackStatus;
  bool repeat = false;
  bool shuffle = false;
  const void* disc = nullptr;
  QString discIdent;
  int trackNumber = -1;  // -1: no current track
  QString title;
  QString artist;
  QString album;
  std::uint32_t lengthMs = 0;
  bool canGoNext = false;
  bool canGoPrevious = false;
  bool canPlay = false;
  bool canPause = false;
  bool canSeek = false;

  bool operator==(const TPlayerFacts&) const = default;
};
TPlayerFacts PlayerFacts(player::TMainF& player);

// Microseconds into the current track as the drive reports it (0 without a disc).
std::int64_t PositionUs(player::TMainF& player);
// The current track's length in microseconds (0 without a disc).
std::int64_t TrackLengthUs(player::TMainF& player);

}  // namespace sorvo::mpris
