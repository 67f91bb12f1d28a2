/*
 * Turns the player's live state into the values that the MPRIS properties carry. ReadPlayerFacts
 * takes a plain snapshot, and the functions from LoopStatus to WatchedProperties work on it alone,
 * so an old and a new snapshot can be compared without asking the player again. PositionUs stands
 * apart and asks the drive at each call.
 */
#include "mpris/mprisstate.h"

#include <QDBusObjectPath>

#include "device/cdaudio.h"
#include "player/mainf.h"

namespace sorvo::mpris {

PlayerFacts ReadPlayerFacts(player::TMainF& player) {
  PlayerFacts facts;
  const player::PlayState state = player.Status->State();
  if (player::IsPlaying(state)) {
    facts.playbackStatus = QStringLiteral("Playing");
  } else if (state == player::PlayState::Paused) {
    facts.playbackStatus = QStringLiteral("Paused");
  } else {
    facts.playbackStatus = QStringLiteral("Stopped");
  }
  facts.repeat = player.RepeatOn;
  facts.shuffle = player.ShuffleOn;
  facts.canGoNext = player.Next->isEnabled();
  facts.canGoPrevious = player.Previous->isEnabled();
  facts.canPlay = player.Play->isEnabled();
  facts.canPause = player.Pause->isEnabled();
  // A seek request is carried out by moving the slider, so the slider must be enabled too.
  facts.canSeek = player.Fwd5Sec->isEnabled() && player.Slider->isEnabled();
  // The early returns keep the defaults: trackNumber -1 makes TrackId answer kNoTrack, and
  // lengthMs stays 0.
  if (!player.CD) return facts;
  facts.discIdent = player.CD->Ident;
  facts.artist = player.CD->Artist();
  facts.album = player.CD->Album();
  if (!player.HasCurrentTrack()) return facts;
  disc::TCDTrack& track = player.CD->Tracks.Items(player.CurrentTrackIndex());
  facts.trackNumber = track.TrackNumber();
  facts.title = track.Title();
  facts.lengthMs = track.Length();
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
    // isLetterOrNumber also accepts letters outside ASCII, hence the second test. Ident "-1" with
    // track 3 ends in "disc__1/track3".
    ident += (c.isLetterOrNumber() && c.unicode() < 128) ? c : u'_';
  }
  return QStringLiteral("/ru/sorvosoftware/sorvocdplayer/disc_%1/track%2")
      .arg(ident)
      .arg(facts.trackNumber);
}

std::int64_t TrackLengthUs(const PlayerFacts& facts) {
  // Widened before multiplying: in 32 bits the product would wrap for tracks longer than about 71
  // minutes.
  return static_cast<std::int64_t>(facts.lengthMs) * 1000;
}

QVariantMap Metadata(const PlayerFacts& facts) {
  QVariantMap metadata;
  const QString id = TrackId(facts);
  metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(id)));
  if (id == kNoTrack) return metadata;
  metadata.insert(QStringLiteral("xesam:title"), facts.title);
  metadata.insert(QStringLiteral("xesam:artist"), QStringList{facts.artist});
  metadata.insert(QStringLiteral("xesam:album"), facts.album);
  metadata.insert(QStringLiteral("xesam:trackNumber"), facts.trackNumber);
  metadata.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(TrackLengthUs(facts)));
  return metadata;
}

QVariantMap WatchedProperties(const PlayerFacts& facts) {
  // The keys must equal the D-Bus property names, since AnnounceChanges sends them as they are.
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

std::int64_t PositionUs(player::TMainF& player) {
  if (!player.CD || !player.HasCurrentTrack() || player.DeviceID == -1) return 0;
  std::uint32_t position = 0;
  if (device::QueryStatus(player.DeviceID, drives::MCI_STATUS_POSITION, position) != 0) {
    // When the drive does not answer, the slider's whole seconds serve instead: 75 gives 75000000.
    return static_cast<std::int64_t>(player.Slider->Value()) * 1000000;
  }
  const std::uint32_t start = player.CD->Tracks.Items(player.CurrentTrackIndex()).StartPos();
  // The subtraction is unsigned, so a position before the track's start must give 0 instead of
  // wrapping. Position 185000 with start 180000 gives 5000000.
  return position > start ? static_cast<std::int64_t>(position - start) * 1000 : 0;
}

}  // namespace sorvo::mpris
