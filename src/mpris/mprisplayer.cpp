#include "mpris/mprisplayer.h"

#include "mpris/mprisstate.h"
#include "platform/application.h"
#include "player/mainf.h"

namespace sorvo::mpris {

MprisPlayer::MprisPlayer(QObject* object, player::TMainF& player)
    : QDBusAbstractAdaptor(object), player_(player) {}

QString MprisPlayer::PlaybackStatus() const {
  return mpris::PlaybackStatus(player_);
}

QString MprisPlayer::LoopStatus() const {
  return mpris::LoopStatus(player_);
}

void MprisPlayer::SetLoopStatus(const QString& status) {
  const bool on = status == QStringLiteral("Playlist") || status == QStringLiteral("Track");
  if (!on && status != QStringLiteral("None")) return;
  if (on != player_.RepeatOn) player_.RepeatAction->trigger();
  emit CommandDone();
}

bool MprisPlayer::Shuffle() const {
  return player_.ShuffleOn;
}

void MprisPlayer::SetShuffle(bool on) {
  if (on != player_.ShuffleOn) player_.Shuffle->trigger();
  emit CommandDone();
}

QVariantMap MprisPlayer::Metadata() const {
  return mpris::Metadata(player_);
}

qlonglong MprisPlayer::Position() const {
  return PositionUs(player_);
}

bool MprisPlayer::CanGoNext() const {
  return player_.Next->isEnabled();
}
bool MprisPlayer::CanGoPrevious() const {
  return player_.Previous->isEnabled();
}
bool MprisPlayer::CanPlay() const {
  return player_.Play->isEnabled();
}
bool MprisPlayer::CanPause() const {
  return player_.Pause->isEnabled();
}
bool MprisPlayer::CanSeek() const {
  return player_.Fwd5Sec->isEnabled() && player_.Slider->isEnabled();
}

void MprisPlayer::Next() {
  player_.Next->trigger();
  emit CommandDone();
}

void MprisPlayer::Previous() {
  player_.Previous->trigger();
  emit CommandDone();
}

void MprisPlayer::Pause() {
  // The pause key resumes a paused disc; this method only ever pauses.
  if (PlaybackStatus() == QStringLiteral("Playing")) player_.Pause->trigger();
  emit CommandDone();
}

void MprisPlayer::PlayPause() {
  if (PlaybackStatus() == QStringLiteral("Playing")) {
    player_.Pause->trigger();
  } else {
    player_.Play->trigger();
  }
  emit CommandDone();
}

void MprisPlayer::Stop() {
  player_.Stop->trigger();
  emit CommandDone();
}

void MprisPlayer::Play() {
  if (PlaybackStatus() != QStringLiteral("Playing")) player_.Play->trigger();
  emit CommandDone();
}

void MprisPlayer::Seek(qlonglong offset) {
  if (!CanSeek()) return;
  const qlonglong target = Position() + offset;
  if (target >= TrackLengthUs(player_)) {
    // Past the end of the track: the next one, as the desktop expects.
    Next();
    return;
  }
  SeekWithinTrack(std::max<qlonglong>(0, target));
}

void MprisPlayer::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
  // A request for a track that is no longer current, or outside the track, is ignored.
  if (!CanSeek() || trackId.path() != TrackId(player_) || position < 0 ||
      position > TrackLengthUs(player_)) {
    return;
  }
  SeekWithinTrack(position);
}

void MprisPlayer::OpenUri(const QString&) {
  // No address schemes are offered: discs come from the drives.
}

void MprisPlayer::SeekWithinTrack(qlonglong positionUs) {
  platform::RunCommand([&] {
    player_.SavedStatusText = player_.StatusText(player::kStatePanel);
    player_.Slider->SetValue(static_cast<int>(positionUs / 1000000));
    player_.SliderStopTracking();
  });
  emit Seeked(Position());
  emit CommandDone();
}

}  // namespace sorvo::mpris
