#pragma once
// What the desktop's media controls see of the player: the play state, the current track's
// description and position, and which commands are available, as the player's status tells them.
#include <QVariantMap>
#include <cstdint>

namespace sorvo::player {
class PlayerStatus;
}

namespace sorvo::mpris {

// Everything the media controls are told of the player besides its position, as plain values
// taken from its status. Each property below is made from these, so they are read in one place;
// and comparing them is cheap enough to do at every change the player announces, where building
// the properties is not.
struct PlayerFacts {
  // "Playing" or "Paused" as the player's state says, else "Stopped".
  QString playbackStatus;
  bool repeat = false;
  bool shuffle = false;
  QString discIdent;
  int trackNumber = -1;  // -1: no current track (or no disc)
  QString title;
  QString artist;
  QString album;
  QString artUrl;  // file:// of the disc's kept cover, or empty
  std::uint32_t lengthMs = 0;
  bool canGoNext = false;
  bool canGoPrevious = false;
  bool canPlay = false;
  bool canPause = false;
  bool canSeek = false;

  bool operator==(const PlayerFacts&) const = default;
};
PlayerFacts FactsOf(const player::PlayerStatus& status);

// "Playlist" while continuous play is on, else "None".
QString LoopStatus(const PlayerFacts& facts);
// The id of the track at the current position, stable between runs for the same disc.
QString TrackId(const PlayerFacts& facts);
inline const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
// The current track's id, title, artist, album, number and length; only the "no track" id
// without a disc.
QVariantMap Metadata(const PlayerFacts& facts);
// The current track's length in microseconds (0 without a disc).
std::int64_t TrackLengthUs(const PlayerFacts& facts);

// The properties whose changes are announced, by name. Position is not: it changes all the
// time, and jumps are told by the Seeked signal.
QVariantMap WatchedProperties(const PlayerFacts& facts);

// Microseconds into the current track (0 without a disc).
std::int64_t PositionUs(const player::PlayerStatus& status);

}  // namespace sorvo::mpris
