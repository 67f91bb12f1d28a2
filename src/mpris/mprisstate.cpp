/*
 * Turns the player's status into the values that MPRIS properties carry. FactsOf copies the status
 * into a plain PlayerFacts, and the other functions except PositionUs work from that copy alone,
 * so facts kept from earlier can still be turned into properties and compared with new ones.
 * TrackId decides whether there is a track, and Metadata follows its answer.
 */
#include "mpris/mprisstate.h"

#include <QDBusObjectPath>
#include <QUrl>

#include "player/playerstatus.h"

namespace sorvo::mpris {

PlayerFacts FactsOf(const player::PlayerStatus& status) {
  PlayerFacts facts;
  const player::PlayState state = status.State();
  if (player::IsPlaying(state)) {
    facts.playbackStatus = QStringLiteral("Playing");
  } else if (state == player::PlayState::Paused) {
    facts.playbackStatus = QStringLiteral("Paused");
  } else {
    facts.playbackStatus = QStringLiteral("Stopped");
  }
  facts.repeat = status.Repeat();
  facts.shuffle = status.Shuffle();
  const player::Abilities& can = status.Can();
  facts.canGoNext = can.canGoNext;
  facts.canGoPrevious = can.canGoPrevious;
  facts.canPlay = can.canPlay;
  facts.canPause = can.canPause;
  facts.canSeek = can.canSeek;
  const player::TrackFacts& track = status.Track();
  facts.discIdent = track.discIdent;
  facts.artist = track.artist;
  facts.album = track.album;
  if (!track.coverFile.isEmpty()) facts.artUrl = QUrl::fromLocalFile(track.coverFile).toString();
  // Number 0 means no current track: trackNumber keeps its default of -1, which TrackId tests,
  // while the disc's identity, artist, album and cover stay filled in.
  if (track.trackNumber == 0) return facts;
  facts.trackNumber = track.trackNumber;
  facts.title = track.title;
  facts.lengthMs = track.lengthMs;
  return facts;
}

QString LoopStatus(const PlayerFacts& facts) {
  return facts.repeat ? QStringLiteral("Playlist") : QStringLiteral("None");
}

QString TrackId(const PlayerFacts& facts) {
  if (facts.trackNumber < 0) return kNoTrack;
  // An object path allows letters, digits and '_' only; a disc without identity reads "-1".
  QString ident;
  for (const QChar c : facts.discIdent) {
    // isLetterOrNumber also accepts letters outside ASCII, such as Cyrillic, hence the second
    // test. Identity "ab-1" with track 3 ends in "disc_ab_1/track3".
    ident += (c.isLetterOrNumber() && c.unicode() < 128) ? c : u'_';
  }
  return QStringLiteral("/ru/sorvosoftware/sorvocdplayer/disc_%1/track%2")
      .arg(ident)
      .arg(facts.trackNumber);
}

std::int64_t TrackLengthUs(const PlayerFacts& facts) {
  // Widened before multiplying: in 32 bits the product would wrap above 4294967 ms, about 71.6
  // minutes, which one long track can exceed.
  return static_cast<std::int64_t>(facts.lengthMs) * 1000;
}

QVariantMap Metadata(const PlayerFacts& facts) {
  QVariantMap metadata;
  const QString id = TrackId(facts);
  metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(id)));
  if (id == kNoTrack) return metadata;
  metadata.insert(QStringLiteral("xesam:title"), facts.title);
  // MPRIS defines the artist as a list of strings, so a single name is wrapped too.
  metadata.insert(QStringLiteral("xesam:artist"), QStringList{facts.artist});
  metadata.insert(QStringLiteral("xesam:album"), facts.album);
  metadata.insert(QStringLiteral("xesam:trackNumber"), facts.trackNumber);
  metadata.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(TrackLengthUs(facts)));
  if (!facts.artUrl.isEmpty()) metadata.insert(QStringLiteral("mpris:artUrl"), facts.artUrl);
  return metadata;
}

QVariantMap WatchedProperties(const PlayerFacts& facts) {
  // A new property here must draw on PlayerFacts alone, since AnnounceChanges stops early when the
  // facts compare equal.
  return {{QStringLiteral("PlaybackStatus"), facts.playbackStatus},
          {QStringLiteral("LoopStatus"), LoopStatus(facts)},
          {QStringLiteral("Shuffle"), facts.shuffle},
          {QStringLiteral("Metadata"), Metadata(facts)},
          {QStringLiteral("CanGoNext"), facts.canGoNext},
          {QStringLiteral("CanGoPrevious"), facts.canGoPrevious},
          {QStringLiteral("CanPlay"), facts.canPlay},
          {QStringLiteral("CanPause"), facts.canPause},
          {QStringLiteral("CanSeek"), facts.canSeek}};
}

std::int64_t PositionUs(const player::PlayerStatus& status) {
  return status.PositionMs() * 1000;
}

}  // namespace sorvo::mpris
