#include "mpris/mprisplayer.h"

#include "mpris/mprisstate.h"
#include "platform/application.h"
#include "player/mainf.h"

namespace sorvo::mpris {

MprisPlayer::MprisPlayer(QObject* object, player::TMainF& player)
    : QDBusAbstractAdaptor(object), player_(player) {}

QString MprisPlayer::PlaybackStatus() const {
  return PlayerFacts(player_).playbackStatus;
}

QString MprisPlayer::LoopStatus() const {
  return mpris::LoopStatus(PlayerFacts(player_));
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
  return mpris::Metadata(PlayerFacts(player_));
}

qlonglong MprisPlayer::Position() const {
  return PositionUs(player_);
}

bool MprisPlayer::CanGoNext() const {
  return PlayerFacts(player_).canGoNext;
}
bool MprisPlayer::CanGoPrevious() const {
  return PlayerFacts(player_).canGoPrevious;
}
bool MprisPlayer::CanPlay() const {
  return PlayerFacts(player_).canPlay;
}
bool MprisPlayer::CanPause() const {
  return PlayerFacts(player_).canPause;
}
bool MprisPlayer::CanSeek() const {
  return PlayerFacts(player_).canSeek;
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
  // The offset is any 64-bit number the caller sends: it is compared with what is left of the
  // track instead of added to the position, which could run past the largest number.
  const qlonglong position = Position();
  if (offset >= TrackLengthUs(PlayerFacts(player_)) - position) {
    // Past the end of the track: the next one, as the desktop expects.
    Next();
    return;
  }
  SeekWithinTrack(offset <= -position ? 0 : position + offset);
}

void MprisPlayer::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
  // A request for a track that is no longer current, or outside the track, is ignored.
  const TPlayerFacts facts = PlayerFacts(player_);
  if (!facts.canSeek || trackId.path() != TrackId(facts) || position < 0 ||
      position > TrackLengthUs(facts)) {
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
