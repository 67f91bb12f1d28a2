#include "player/trackadvance.h"

#include <QTimer>
#include <algorithm>

#include "device/cdaudio.h"
#include "disc/cditems.h"
#include "platform/application.h"
#include "player/activeorder.h"

namespace sorvo::player {

using namespace drives;

namespace {

// A track counts as ending once the whole seconds played reach into its last 2.2 seconds; a
// track shorter than that never does.
constexpr std::uint32_t kNearEndMs = 2200;

bool Ending(std::uint64_t secondsPlayed, std::uint32_t lengthMs) {
  return lengthMs >= kNearEndMs && secondsPlayed * 1000 > lengthMs - kNearEndMs;
}

// The end timer is aimed only within the last two ticks of the track; each tick aims it anew.
constexpr std::uint32_t kAimWithinMs = 2000;

}  // namespace

TrackAdvance::TrackAdvance(Player& player, QObject* parent)
    : QObject(parent), player_(player), trackEndTimer_(new QTimer(this)) {
  trackEndTimer_->setSingleShot(true);
  trackEndTimer_->setTimerType(Qt::PreciseTimer);
  connect(trackEndTimer_, &QTimer::timeout, this,
          [this] { platform::RunCommand([this] { TrackEndTimerTimer(); }); });
}

int TrackAdvance::TrackCount() const {
  disc::TCD* cd = player_.Disc();
  return cd ? cd->Tracks.Count() : 0;
}

bool TrackAdvance::HasCurrentTrack() const {
  return HoldsTrack(player_.Order(), player_.CurrentIndex(), TrackCount());
}

std::uint8_t TrackAdvance::CurrentTrackIndex() const {
  return TrackIndexAt(player_.Order(), player_.CurrentIndex(), TrackCount());
}

int TrackAdvance::LastLivePosition() const {
  return player::LastLivePosition(player_.Order(), TrackCount());
}

bool TrackAdvance::KeepCurrentOnLiveEntry() {
  const int position = LivePosition(player_.Order(), player_.CurrentIndex(), TrackCount());
  if (position == 0) return false;
  if (position != player_.CurrentIndex())
    player_.SetCurrentIndex(static_cast<std::uint8_t>(position));
  return true;
}

void TrackAdvance::Poll() {
  RunStep(&TrackAdvance::PollDevice);
}

void TrackAdvance::TrackEndTimerTimer() {
  RunStep(&TrackAdvance::CheckTrackEnd);
}

void TrackAdvance::RunStep(void (TrackAdvance::*step)()) {
  // The now-playing file follows what it tells: when the step moved to another track while
  // playing, or ended the run, and no command it ran wrote the file, the line is written here.
  const int writesBefore = nowPlayingWrites_;
  const bool wasPlaying = player_.Polling();
  const int trackBefore = HasCurrentTrack() ? CurrentTrackIndex() : -1;
  (this->*step)();
  if (nowPlayingWrites_ != writesBefore) return;
  const bool playing = player_.Polling();
  const int trackAfter = HasCurrentTrack() ? CurrentTrackIndex() : -1;
  if ((wasPlaying && !playing) || (playing && trackAfter != trackBefore)) {
    player_.WriteNowPlaying();
  }
}

void TrackAdvance::PollDevice() {
  disc::TCD* cd = player_.Disc();
  const std::int32_t device = player_.Device();
  if (!cd || device == -1) return;
  // A play that failed leaves the device stopped for good: nothing would ever move again.
  std::uint32_t playError = 0;
  if (device::QueryStatus(device, MCI_SORVO_STATUS_PLAY_ERROR, playError) == 0 && playError != 0) {
    PlayFailed(playError);
    return;
  }
  // The order lost every entry while playing: there is nothing left to follow.
  if (!KeepCurrentOnLiveEntry()) {
    player_.SeekToStart();
    return;
  }
  const std::uint32_t t = CurrentTrackIndex() + 1u;

  std::uint32_t d = 0;
  if (device::QueryStatus(device, MCI_STATUS_CURRENT_TRACK, d) != 0) return;
  // A track the disc does not have is no answer to follow.
  if (d == 0 || d > static_cast<std::uint32_t>(cd->Tracks.Count())) return;
  if (d != t) {
    if (!TakeQueuedWrap(d)) FollowDeviceTrack(d);
    return;
  }

  disc::TCDTrack& track = cd->Tracks.Items(CurrentTrackIndex());
  std::uint64_t s = 0;
  std::uint32_t p = 0;
  const bool positionKnown = device::QueryStatus(device, MCI_STATUS_POSITION, p) == 0;
  if (positionKnown) {
    s = p < track.StartPos() ? 0 : (p - track.StartPos()) / 1000;
  } else {
    // Without a position the time counts on by the tick.
    s = static_cast<std::uint64_t>(std::max(player_.ShownSeconds(), 0)) + 1;
  }

  const std::optional<std::int32_t> preview = player_.PreviewLength();
  if (preview && static_cast<std::int64_t>(s) > *preview) {
    player_.Next();
    return;
  }
  // A thumb held by the user stays under the user's hand: the release seeks to where it is.
  if (!player_.PositionHeld()) {
    player_.ShowSeconds(static_cast<int>(std::min<std::uint64_t>(s, INT32_MAX)));
  }
  const bool ending = Ending(s, track.Length());

  const std::uint8_t current = player_.CurrentIndex();
  if (current < LastLivePosition()) {
    if (!ending) return;
    bool jumped = false;
    if (player_.Shuffled()) {
      player_.Next();
      jumped = true;
    } else if (cd->CustomOrder) {
      const std::int8_t e = cd->Order[current];
      std::uint32_t now = 0;
      if (device::QueryStatus(device, MCI_STATUS_CURRENT_TRACK, now) != 0) return;
      if (static_cast<std::uint32_t>(e) != now + 1) {
        player_.Next();
        jumped = true;
      }
    }
    // A plain order needs nothing: the device plays on into the next track by itself.
    if (jumped) StopIfAskedAfterEnd();
    return;
  }

  // The last live position: its track plays to its very end, then the run wraps or ends. The
  // stop-after-end mark is not consulted here.
  const std::uint32_t end = track.StartPos() + track.Length();
  if (positionKnown) {
    if (p >= end) {
      TrackEnded();
      return;
    }
    UpdateQueuedWrap();
    ArmTrackEnd(end - p);
  }
  if (!ending) return;
  std::uint32_t mode = 0;
  if (device::QueryStatus(device, MCI_STATUS_MODE, mode) != 0 || mode == MCI_MODE_PLAY) return;
  // The device stopped before the end of the track: the run ends there.
  TrackEnded();
}

void TrackAdvance::ArmTrackEnd(std::uint32_t remainingMs) {
  if (remainingMs <= kAimWithinMs) trackEndTimer_->start(static_cast<int>(remainingMs));
}

void TrackAdvance::CheckTrackEnd() {
  // The run may have been stopped, sought or moved since the timer was aimed: look again.
  disc::TCD* cd = player_.Disc();
  const std::int32_t device = player_.Device();
  if (!player_.Polling() || !cd || device == -1 || !HasCurrentTrack()) return;
  if (player_.CurrentIndex() < LastLivePosition()) return;
  const std::uint32_t t = CurrentTrackIndex() + 1u;
  std::uint32_t d = 0;
  if (device::QueryStatus(device, MCI_STATUS_CURRENT_TRACK, d) != 0) return;
  if (TakeQueuedWrap(d)) return;
  if (d == t + 1) {
    TrackEnded();
    return;
  }
  if (d != t) return;
  disc::TCDTrack& track = cd->Tracks.Items(CurrentTrackIndex());
  const std::uint32_t end = track.StartPos() + track.Length();
  std::uint32_t p = 0;
  if (device::QueryStatus(device, MCI_STATUS_POSITION, p) != 0) return;
  if (p >= end) {
    TrackEnded();
    return;
  }
  // The device has not reached the end yet: wait for the rest, never less.
  ArmTrackEnd(end - p);
}

void TrackAdvance::TrackEnded() {
  trackEndTimer_->stop();
  if (player_.CurrentIndex() < LastLivePosition()) {
    player_.PlayFromPosition(static_cast<std::uint8_t>(player_.CurrentIndex() + 1));
    return;
  }
  if (WrapsAtEnd()) {
    player_.PlayFromPosition(1);
    return;
  }
  player_.StopPolling();
  player_.SeekToStart();
}

void TrackAdvance::PlayFailed(std::uint32_t error) {
  wrapAsked_.reset();
  trackEndTimer_->stop();
  player_.ShowDeviceState();
  platform::ShowMessage(device::ErrorText(error));
}

bool TrackAdvance::WrapsAtEnd() const {
  // Continuous play wraps to the first position, except where a custom order's live part ends
  // before its removed slots: that ends the run even so.
  const bool removedSlotsFollow = player_.CurrentIndex() < player_.Order().size();
  return player_.Repeats() && (player_.Shuffled() || !removedSlotsFollow);
}

void TrackAdvance::UpdateQueuedWrap() {
  disc::TCD* cd = player_.Disc();
  const std::int32_t device = player_.Device();
  std::optional<QueuedWrap> wanted;
  if (player_.Polling() && cd && device != -1 && HasCurrentTrack() &&
      player_.CurrentIndex() >= LastLivePosition() && WrapsAtEnd()) {
    disc::TCDTrack& last = cd->Tracks.Items(CurrentTrackIndex());
    const std::int8_t first = player_.Order().front();
    // A run of one track wraps onto itself: the poll could not tell the wrap from a seek back,
    // so that one wraps with a restart at the end of the track.
    if (first >= 1 && first <= cd->Tracks.Count() && first != CurrentTrackIndex() + 1) {
      wanted = QueuedWrap{player_.CurrentIndex(), last.StartPos() + last.Length(),
                          static_cast<std::uint32_t>(first), false};
    }
  }
  const auto same = [](const QueuedWrap& a, const QueuedWrap& b) {
    return a.fromIndex == b.fromIndex && a.atMs == b.atMs && a.toTrack == b.toTrack;
  };
  if (wanted && wrapAsked_ && same(*wanted, *wrapAsked_)) return;
  if (!wanted) {
    if (wrapAsked_ && device != -1) device::DropContinuation(device);
    wrapAsked_.reset();
    return;
  }
  // A device that cannot go on by itself, or a play already too near the end, is asked once:
  // the run then wraps as it ends, with a short restart.
  const std::uint32_t from = cd->Tracks.Items(wanted->toTrack - 1).StartPos();
  wanted->accepted = device::ContinueAt(device, wanted->atMs, from) == 0;
  wrapAsked_ = wanted;
}

bool TrackAdvance::TakeQueuedWrap(std::uint32_t deviceTrack) {
  if (!wrapAsked_ || !wrapAsked_->accepted) return false;
  if (player_.CurrentIndex() != wrapAsked_->fromIndex || deviceTrack != wrapAsked_->toTrack) {
    return false;
  }
  wrapAsked_.reset();
  trackEndTimer_->stop();
  player_.SetCurrentIndex(1);
  player_.ShowCurrentTrack();
  player_.RefreshPlayList();
  return true;
}

void TrackAdvance::FollowDeviceTrack(std::uint32_t d) {
  const std::uint32_t t = CurrentTrackIndex() + 1u;
  // The last live track of the order has played out and the device went on into the next track
  // of the disc: the order ends here.
  if (player_.CurrentIndex() >= LastLivePosition() && d == t + 1) {
    TrackEnded();
    return;
  }

  bool found = false;
  const auto& order = player_.Order();
  if (player_.Shuffled() || player_.Disc()->CustomOrder) {
    for (std::size_t q = 0; q < order.size() && q < 255; ++q) {
      if (order[q] == static_cast<std::int8_t>(d)) {
        player_.SetCurrentIndex(static_cast<std::uint8_t>(q + 1));
        found = true;
        break;
      }
    }
  } else if (d <= order.size()) {
    player_.SetCurrentIndex(static_cast<std::uint8_t>(d));
    found = true;
  }
  // A track that is not in the order: move on from the old position.
  if (!found) player_.Next();
  StopIfAskedAfterEnd();
  if (found) player_.ShowCurrentTrack();
}

void TrackAdvance::StopIfAskedAfterEnd() {
  if (!player_.StopAfterEndArmed()) return;
  player_.Stop();
  player_.DisarmStopAfterEnd();
}

}  // namespace sorvo::player
