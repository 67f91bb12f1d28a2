#include "mpris/mprisplayer.h"

#include <algorithm>

#include "audio/streamcontrols.h"
#include "mpris/mprisstate.h"
#include "platform/application.h"
#include "player/mainf.h"

namespace sorvo::mpris {

MprisPlayer::MprisPlayer(QObject* object, player::TMainF& player)
    : QDBusAbstractAdaptor(object), player_(player) {}

QString MprisPlayer::PlaybackStatus() const {
  return FactsOf(*player_.Status).playbackStatus;
}

double MprisPlayer::Volume() const {
  return audio::StreamVolume().value_or(1.0);
}

void MprisPlayer::SetVolume(double volume) {
  // Below 0 means silence, as the interface says.
  audio::SetStreamVolume(std::max(volume, 0.0));
}

QString MprisPlayer::LoopStatus() const {
  return mpris::LoopStatus(FactsOf(*player_.Status));
}

void MprisPlayer::SetLoopStatus(const QString& status) {
  const bool on = status == QStringLiteral("Playlist");
  if (!on && status != QStringLiteral("None") && status != QStringLiteral("Track")) return;
  if (on != player_.Status->Repeat()) player_.RepeatAction->trigger();
}

bool MprisPlayer::Shuffle() const {
  return player_.Status->Shuffle();
}

void MprisPlayer::SetShuffle(bool on) {
  if (on != player_.Status->Shuffle()) player_.Shuffle->trigger();
}

QVariantMap MprisPlayer::Metadata() const {
  return mpris::Metadata(FactsOf(*player_.Status));
}

qlonglong MprisPlayer::Position() const {
  return PositionUs(*player_.Status);
}

bool MprisPlayer::CanGoNext() const {
  return FactsOf(*player_.Status).canGoNext;
}
bool MprisPlayer::CanGoPrevious() const {
  return FactsOf(*player_.Status).canGoPrevious;
}
bool MprisPlayer::CanPlay() const {
  return FactsOf(*player_.Status).canPlay;
}
bool MprisPlayer::CanPause() const {
  return FactsOf(*player_.Status).canPause;
}
bool MprisPlayer::CanSeek() const {
  return FactsOf(*player_.Status).canSeek;
}

void MprisPlayer::Later(std::function<void()> command) {
  QMetaObject::invokeMethod(&player_, std::move(command), Qt::QueuedConnection);
}

void MprisPlayer::Next() {
  Later([this] { player_.Next->trigger(); });
}

void MprisPlayer::Previous() {
  Later([this] { player_.Previous->trigger(); });
}

void MprisPlayer::Pause() {
  // The pause key resumes a paused disc; this method only ever pauses.
  Later([this] {
    if (PlaybackStatus() == QStringLiteral("Playing")) player_.Pause->trigger();
  });
}

void MprisPlayer::PlayPause() {
  Later([this] {
    if (PlaybackStatus() == QStringLiteral("Playing")) {
      player_.Pause->trigger();
    } else {
      player_.Play->trigger();
    }
  });
}

void MprisPlayer::Stop() {
  Later([this] { player_.Stop->trigger(); });
}

void MprisPlayer::Play() {
  Later([this] {
    if (PlaybackStatus() != QStringLiteral("Playing")) player_.Play->trigger();
  });
}

void MprisPlayer::Seek(qlonglong offset) {
  Later([this, offset] {
    if (!CanSeek()) return;
    // The offset is any 64-bit number the caller sends: it is compared with what is left of the
    // track instead of added to the position, which could run past the largest number.
    const qlonglong position = Position();
    if (offset >= TrackLengthUs(FactsOf(*player_.Status)) - position) {
      // Past the end of the track: the next one, as the desktop expects.
      player_.Next->trigger();
      return;
    }
    SeekWithinTrack(offset <= -position ? 0 : position + offset);
  });
}

void MprisPlayer::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
  Later([this, trackId, position] {
    // A request for a track that is no longer current, or outside the track, is ignored.
    const PlayerFacts facts = FactsOf(*player_.Status);
    if (!facts.canSeek || trackId.path() != TrackId(facts) || position < 0 ||
        position > TrackLengthUs(facts)) {
      return;
    }
    SeekWithinTrack(position);
  });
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
}

}  // namespace sorvo::mpris
