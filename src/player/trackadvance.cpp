#include "player/trackadvance.h"

#include <QTimer>
#include <algorithm>

#include "device/cdaudio.h"
#include "disc/cditems.h"

namespace sorvo::player {

using namespace drives;
using Command = TrackAdvance::Step::Command;

namespace {

// A track counts as ending once the whole seconds played reach into its last 2.2 seconds; a
// track shorter than that never does.
constexpr std::uint32_t kNearEndMs = 2200;

bool Ending(std::uint64_t secondsPlayed, std::uint32_t lengthMs) {
  return lengthMs >= kNearEndMs && secondsPlayed * 1000 > lengthMs - kNearEndMs;
}

// The end timer is aimed only within the last two ticks of the track; each tick aims it anew.
constexpr std::uint32_t kAimWithinMs = 2000;

TrackAdvance::Step CommandStep(Command command, std::uint8_t playFrom = 0) {
  TrackAdvance::Step step;
  step.command = command;
  step.playFrom = playFrom;
  return step;
}

// The now-playing file follows what it tells: a step of a playing run that moved to another
// track or ended the run writes the line, unless a command it runs writes it anyway.
TrackAdvance::Step WithNowPlaying(TrackAdvance::Step step, const TrackAdvance::Run& run) {
  const bool commandWrites =
      step.command == Command::Next || step.command == Command::PlayFrom || step.stopAfterEnd;
  const bool endsRun = step.command == Command::EndRun || step.command == Command::SeekToStart ||
                       step.command == Command::PlayFailed;
  step.writeNowPlaying = run.polling && !commandWrites && (endsRun || step.moveTo.has_value());
  return step;
}

}  // namespace

OrderPosition TrackAdvance::Run::Position() const {
  return {order, current, disc ? disc->Tracks.Count() : 0};
}

TrackAdvance::TrackAdvance(QObject* parent) : QObject(parent), trackEndTimer_(new QTimer(this)) {
  trackEndTimer_->setSingleShot(true);
  trackEndTimer_->setTimerType(Qt::PreciseTimer);
}

TrackAdvance::Step TrackAdvance::Poll(const Run& run) {
  return WithNowPlaying(PollDevice(run), run);
}

TrackAdvance::Step TrackAdvance::PollDevice(const Run& run) {
  disc::TCD* cd = run.disc;
  const std::int32_t device = run.device;
  if (!cd || device == -1) return {};
  // A play that failed leaves the device stopped for good: nothing would ever move again. The
  // run ends where the device stands, and the user is told the device's text for it.
  std::uint32_t playError = 0;
  if (device::QueryStatus(device, MCI_SORVO_STATUS_PLAY_ERROR, playError) == 0 && playError != 0) {
    wrapAsked_.reset();
    trackEndTimer_->stop();
    Step step = CommandStep(Command::PlayFailed);
    step.error = playError;
    return step;
  }
  // The order lost every entry while playing: there is nothing left to follow.
  if (!run.HasCurrentTrack()) return CommandStep(Command::SeekToStart);
  const std::uint32_t t = run.CurrentTrackIndex() + 1u;

  std::uint32_t d = 0;
  if (device::QueryStatus(device, MCI_STATUS_CURRENT_TRACK, d) != 0) return {};
  // A track the disc does not have is no answer to follow.
  if (d == 0 || d > static_cast<std::uint32_t>(cd->Tracks.Count())) return {};
  if (d != t) {
    if (std::optional<Step> wrapped = TakeQueuedWrap(d)) return *wrapped;
    return FollowDeviceTrack(run, d);
  }

  disc::TCDTrack& track = cd->Tracks.Items(run.CurrentTrackIndex());
  std::uint64_t s = 0;
  std::uint32_t p = 0;
  const bool positionKnown = device::QueryStatus(device, MCI_STATUS_POSITION, p) == 0;
  if (positionKnown) {
    s = p < track.StartPos() ? 0 : (p - track.StartPos()) / 1000;
  } else {
    // Without a position the time counts on by the tick.
    s = static_cast<std::uint64_t>(std::max(run.shownSeconds, 0)) + 1;
  }

  if (run.preview && static_cast<std::int64_t>(s) > *run.preview) return CommandStep(Command::Next);
  Step step;
  // A thumb held by the user stays under the user's hand: the release seeks to where it is.
  if (!run.positionHeld) step.showSeconds = static_cast<int>(std::min<std::uint64_t>(s, INT32_MAX));
  const bool ending = Ending(s, track.Length());

  if (run.current < run.LastLivePosition()) {
    // Where the device plays on into the last track by itself the wrap is asked already: the
    // reader runs seconds ahead of what is heard, past the end of a short last track.
    UpdateQueuedWrap(run);
    if (!ending) return step;
    bool jumped = false;
    if (run.shuffled) {
      jumped = true;
    } else if (cd->CustomOrder) {
      const std::int8_t e = cd->Order[run.current];
      std::uint32_t now = 0;
      if (device::QueryStatus(device, MCI_STATUS_CURRENT_TRACK, now) != 0) return step;
      jumped = static_cast<std::uint32_t>(e) != now + 1;
    }
    // A plain order needs nothing: the device plays on into the next track by itself.
    if (jumped) {
      step.command = Command::Next;
      step.stopAfterEnd = run.stopAfterEnd;
    }
    return step;
  }

  // The last live position: its track plays to its very end, then the run wraps or ends. The
  // stop-after-end mark is not consulted here.
  const std::uint32_t end = track.StartPos() + track.Length();
  const auto ended = [&] {
    Step endStep = TrackEnded(run);
    endStep.showSeconds = step.showSeconds;
    return endStep;
  };
  if (positionKnown) {
    if (p >= end) return ended();
    UpdateQueuedWrap(run);
    ArmTrackEnd(end - p);
  }
  if (!ending) return step;
  std::uint32_t mode = 0;
  if (device::QueryStatus(device, MCI_STATUS_MODE, mode) != 0 || mode == MCI_MODE_PLAY) {
    return step;
  }
  // The device stopped before the end of the track: the run ends there.
  return ended();
}

void TrackAdvance::ArmTrackEnd(std::uint32_t remainingMs) {
  if (remainingMs <= kAimWithinMs) trackEndTimer_->start(static_cast<int>(remainingMs));
}

TrackAdvance::Step TrackAdvance::CheckTrackEnd(const Run& run) {
  // The run may have been stopped, sought or moved since the timer was aimed: look again.
  disc::TCD* cd = run.disc;
  const std::int32_t device = run.device;
  if (!run.polling || !cd || device == -1 || !run.HasCurrentTrack()) return {};
  if (run.current < run.LastLivePosition()) return {};
  const std::uint32_t t = run.CurrentTrackIndex() + 1u;
  std::uint32_t d = 0;
  if (device::QueryStatus(device, MCI_STATUS_CURRENT_TRACK, d) != 0) return {};
  if (std::optional<Step> wrapped = TakeQueuedWrap(d)) return WithNowPlaying(*wrapped, run);
  if (d == t + 1) return WithNowPlaying(TrackEnded(run), run);
  if (d != t) return {};
  disc::TCDTrack& track = cd->Tracks.Items(run.CurrentTrackIndex());
  const std::uint32_t end = track.StartPos() + track.Length();
  std::uint32_t p = 0;
  if (device::QueryStatus(device, MCI_STATUS_POSITION, p) != 0) return {};
  if (p >= end) return WithNowPlaying(TrackEnded(run), run);
  // The device has not reached the end yet: wait for the rest, never less.
  ArmTrackEnd(end - p);
  return {};
}

TrackAdvance::Step TrackAdvance::TrackEnded(const Run& run) {
  trackEndTimer_->stop();
  if (run.current < run.LastLivePosition()) {
    return CommandStep(Command::PlayFrom, static_cast<std::uint8_t>(run.current + 1));
  }
  if (WrapsAtEnd(run)) return CommandStep(Command::PlayFrom, 1);
  return CommandStep(Command::EndRun);
}

bool TrackAdvance::WrapsAtEnd(const Run& run) {
  // Continuous play wraps to the first position, except where a custom order's live part ends
  // before its removed slots: that ends the run even so.
  const bool removedSlotsFollow =
      static_cast<std::size_t>(run.LastLivePosition()) < run.order.size();
  return run.repeats && (run.shuffled || !removedSlotsFollow);
}

bool TrackAdvance::PlaysOnToLast(const Run& run) {
  // Positions whose tracks follow each other on the disc: the device goes from one into the next
  // without being asked. A shuffled run jumps near each end instead.
  if (run.shuffled) return false;
  for (int position = run.current; position < run.LastLivePosition(); ++position) {
    const auto at = static_cast<std::size_t>(position - 1);
    if (run.order[at + 1] != run.order[at] + 1) return false;
  }
  return true;
}

void TrackAdvance::UpdateQueuedWrap(const Run& run) {
  disc::TCD* cd = run.disc;
  const std::int32_t device = run.device;
  std::optional<QueuedWrap> wanted;
  if (run.polling && cd && device != -1 && run.HasCurrentTrack() && WrapsAtEnd(run) &&
      (run.current >= run.LastLivePosition() || PlaysOnToLast(run))) {
    const auto lastPosition = static_cast<std::uint8_t>(run.LastLivePosition());
    const int lastTrack = run.order[lastPosition - 1u];
    disc::TCDTrack& last = cd->Tracks.Items(lastTrack - 1);
    const std::int8_t first = run.order.front();
    // A run of one track wraps onto itself: the poll could not tell the wrap from a seek back,
    // so that one wraps with a restart at the end of the track.
    if (first >= 1 && first <= cd->Tracks.Count() && first != lastTrack) {
      wanted = QueuedWrap{lastPosition, last.StartPos() + last.Length(),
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

std::optional<TrackAdvance::Step> TrackAdvance::TakeQueuedWrap(std::uint32_t deviceTrack) {
  // Asked ahead, the wrap may come while the poll still stands before the last position (a last
  // track shorter than a tick): the device's move into the first track is the wrap all the same.
  if (!wrapAsked_ || !wrapAsked_->accepted || deviceTrack != wrapAsked_->toTrack) {
    return std::nullopt;
  }
  wrapAsked_.reset();
  trackEndTimer_->stop();
  Step step;
  step.moveTo = 1;
  step.refreshPlayList = true;
  return step;
}

TrackAdvance::Step TrackAdvance::FollowDeviceTrack(const Run& run, std::uint32_t d) {
  const std::uint32_t t = run.CurrentTrackIndex() + 1u;
  // The last live track of the order has played out and the device went on into the next track
  // of the disc: the order ends here.
  if (run.current >= run.LastLivePosition() && d == t + 1) return TrackEnded(run);

  Step step;
  const auto& order = run.order;
  if (run.shuffled || run.disc->CustomOrder) {
    for (std::size_t q = 0; q < order.size() && q < 255; ++q) {
      if (order[q] == static_cast<std::int8_t>(d)) {
        step.moveTo = static_cast<std::uint8_t>(q + 1);
        break;
      }
    }
  } else if (d <= order.size()) {
    step.moveTo = static_cast<std::uint8_t>(d);
  }
  // A track that is not in the order: move on from the old position.
  if (!step.moveTo) step.command = Command::Next;
  step.stopAfterEnd = run.stopAfterEnd;
  return step;
}

}  // namespace sorvo::player
