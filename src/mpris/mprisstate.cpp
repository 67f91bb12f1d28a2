#include "mpris/mprisstate.h"

#include <QDBusObjectPath>

#include "device/cdaudio.h"
#include "player/mainf.h"

namespace sorvo::mpris {

QString PlaybackStatus(const player::TMainF& player) {
  if (player.Timer1->isActive()) return QStringLiteral("Playing");
  if (player.Timer2->isActive()) return QStringLiteral("Paused");
  return QStringLiteral("Stopped");
}

QString LoopStatus(const player::TMainF& player) {
  return player.RepeatOn ? QStringLiteral("Playlist") : QStringLiteral("None");
}

QString TrackId(const player::TMainF& player) {
  if (!player.CD || !player.HasCurrentTrack()) return kNoTrack;
  // An object path allows letters, digits and '_' only; a disc without identity reads "-1".
  QString ident;
  for (const QChar c : player.CD->Ident) {
    ident += (c.isLetterOrNumber() && c.unicode() < 128) ? c : u'_';
  }
  const int number = player.CD->Tracks.Items(player.CurrentTrackIndex()).TrackNumber();
  return QStringLiteral("/ru/sorvosoftware/sorvocdplayer/disc_%1/track%2").arg(ident).arg(number);
}

std::int64_t TrackLengthUs(player::TMainF& player) {
  if (!player.CD || !player.HasCurrentTrack()) return 0;
  return static_cast<std::int64_t>(player.CD->Tracks.Items(player.CurrentTrackIndex()).Length()) *
         1000;
}

QVariantMap Metadata(player::TMainF& player) {
  QVariantMap metadata;
  const QString id = TrackId(player);
  metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(id)));
  if (id == kNoTrack) return metadata;
  const disc::TCDTrack& track = player.CD->Tracks.Items(player.CurrentTrackIndex());
  metadata.insert(QStringLiteral("xesam:title"), track.Title());
  metadata.insert(QStringLiteral("xesam:artist"), QStringList{player.CD->Artist()});
  metadata.insert(QStringLiteral("xesam:album"), player.CD->Album());
  metadata.insert(QStringLiteral("xesam:trackNumber"), static_cast<int>(track.TrackNumber()));
  metadata.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(TrackLengthUs(player)));
  return metadata;
}

TPlayerFacts PlayerFacts(player::TMainF& player) {
  TPlayerFacts facts;
  facts.playbackStatus = PlaybackStatus(player);
  facts.repeat = player.RepeatOn;
  facts.shuffle = player.ShuffleOn;
  facts.canGoNext = player.Next->isEnabled();
  facts.canGoPrevious = player.Previous->isEnabled();
  facts.canPlay = player.Play->isEnabled();
  facts.canPause = player.Pause->isEnabled();
  facts.canSeek = player.Fwd5Sec->isEnabled() && player.Slider->isEnabled();
  if (!player.CD) return facts;
  facts.disc = player.CD.get();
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

std::int64_t PositionUs(player::TMainF& player) {
  if (!player.CD || !player.HasCurrentTrack() || player.DeviceID == -1) return 0;
  std::uint32_t position = 0;
  if (device::QueryStatus(player.DeviceID, drives::MCI_STATUS_POSITION, position) != 0) {
    return static_cast<std::int64_t>(player.Slider->Value()) * 1000000;
  }
  const std::uint32_t start = player.CD->Tracks.Items(player.CurrentTrackIndex()).StartPos();
  return position > start ? static_cast<std::int64_t>(position - start) * 1000 : 0;
}

}  // namespace sorvo::mpris
