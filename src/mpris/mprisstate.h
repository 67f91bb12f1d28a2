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

// Microseconds into the current track as the drive reports it (0 without a disc).
std::int64_t PositionUs(player::TMainF& player);
// The current track's length in microseconds (0 without a disc).
std::int64_t TrackLengthUs(player::TMainF& player);

}  // namespace sorvo::mpris
