// The one-second position poll, the track display and the time label.
#include "device/cdaudio.h"
#include "disc/timetext.h"
#include "platform/application.h"
#include "player/mainf.h"

namespace sorvo::player {

using namespace drives;
using namespace platform;

namespace {

// A track counts as ending once the whole seconds played reach into its last 2.2 seconds; a
// track shorter than that never does.
constexpr std::uint32_t kNearEndMs = 2200;

bool Ending(std::uint64_t secondsPlayed, std::uint32_t lengthMs) {
  return lengthMs >= kNearEndMs && secondsPlayed * 1000 > lengthMs - kNearEndMs;
}

}  // namespace

void TMainF::Timer1Timer() {
  RunPollStep(&TMainF::PollDevice);
}

void TMainF::TrackEndTimerTimer() {
  RunPollStep(&TMainF::CheckTrackEnd);
}

void TMainF::RunPollStep(void (TMainF::*step)()) {
  // The now-playing file follows what it tells: when the step moved to another track while
  // playing, or ended the run, and no command it ran wrote the file, the line is written here.
  const int writesBefore = nowPlayingWrites_;
  const bool wasPlaying = Timer1->isActive();
  const int trackBefore = HasCurrentTrack() ? CurrentTrackIndex() : -1;
  (this->*step)();
  if (nowPlayingWrites_ != writesBefore) return;
  const bool playing = Timer1->isActive();
  const int trackAfter = HasCurrentTrack() ? CurrentTrackIndex() : -1;
  if ((wasPlaying && !playing) || (playing && trackAfter != trackBefore)) WriteNowPlaying(false);
}

void TMainF::PollDevice() {
  if (!CD || DeviceID == -1) return;
  // A play that failed leaves the device stopped for good: nothing would ever move again.
  std::uint32_t playError = 0;
  if (device::QueryStatus(DeviceID, MCI_SORVO_STATUS_PLAY_ERROR, playError) == 0 &&
      playError != 0) {
    PlayFailed(playError);
    return;
  }
  // The order lost every entry while playing: there is nothing left to follow.
  if (!KeepCurrentOnLiveEntry()) {
    SeekToStartExecute();
    return;
  }
  const std::uint32_t t = CurrentTrackIndex() + 1u;

  std::uint32_t d = 0;
  if (device::QueryStatus(DeviceID, MCI_STATUS_CURRENT_TRACK, d) != 0) return;
  // A track the disc does not have is no answer to follow.
  if (d == 0 || d > static_cast<std::uint32_t>(CD->Tracks.Count())) return;
  if (d != t) {
    if (!TakeQueuedWrap(d)) FollowDeviceTrack(d);
    return;
  }

  disc::TCDTrack& track = CD->Tracks.Items(CurrentTrackIndex());
  std::uint64_t s = 0;
  std::uint32_t p = 0;
  const bool positionKnown = device::QueryStatus(DeviceID, MCI_STATUS_POSITION, p) == 0;
  if (positionKnown) {
    s = p < track.StartPos() ? 0 : (p - track.StartPos()) / 1000;
  } else {
    // Without a position the time counts on by the tick.
    s = static_cast<std::uint64_t>(std::max(Slider->Value(), 0)) + 1;
  }

  if (ForcePlay && static_cast<std::int64_t>(s) > PreviewLength) {
    NextExecute();
    return;
  }
  // A thumb held by the user stays under the user's hand: the release seeks to where it is.
  if (!Slider->Tracking()) {
    Slider->SetValue(static_cast<int>(std::min<std::uint64_t>(s, INT32_MAX)));
    ShowTime();
  }
  const bool ending = Ending(s, track.Length());

  if (CurrentIndex < LastLivePosition()) {
    if (!ending) return;
    bool jumped = false;
    if (ShuffleOn) {
      NextExecute();
      jumped = true;
    } else if (CD->CustomOrder) {
      const std::int8_t e = CD->Order[CurrentIndex];
      std::uint32_t now = 0;
      if (device::QueryStatus(DeviceID, MCI_STATUS_CURRENT_TRACK, now) != 0) return;
      if (static_cast<std::uint32_t>(e) != now + 1) {
        NextExecute();
        jumped = true;
      }
    }
    // A plain order needs nothing: the device plays on into the next track by itself.
    if (jumped && StopAfterEnd->isChecked()) {
      StopExecute();
      StopAfterEnd->setChecked(false);
    }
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
  if (device::QueryStatus(DeviceID, MCI_STATUS_MODE, mode) != 0 || mode == MCI_MODE_PLAY) return;
  // The device stopped before the end of the track: the run ends there.
  TrackEnded();
}

void TMainF::ArmTrackEnd(std::uint32_t remainingMs) {
  // Aimed only within the last two ticks of the track; each tick aims it anew.
  constexpr std::uint32_t kAimWithinMs = 2000;
  if (remainingMs <= kAimWithinMs) TrackEndTimer->start(static_cast<int>(remainingMs));
}

void TMainF::CheckTrackEnd() {
  // The run may have been stopped, sought or moved since the timer was aimed: look again.
  if (!Timer1->isActive() || !CD || DeviceID == -1 || !HasCurrentTrack()) return;
  if (CurrentIndex < LastLivePosition()) return;
  const std::uint32_t t = CurrentTrackIndex() + 1u;
  std::uint32_t d = 0;
  if (device::QueryStatus(DeviceID, MCI_STATUS_CURRENT_TRACK, d) != 0) return;
  if (TakeQueuedWrap(d)) return;
  if (d == t + 1) {
    TrackEnded();
    return;
  }
  if (d != t) return;
  disc::TCDTrack& track = CD->Tracks.Items(CurrentTrackIndex());
  const std::uint32_t end = track.StartPos() + track.Length();
  std::uint32_t p = 0;
  if (device::QueryStatus(DeviceID, MCI_STATUS_POSITION, p) != 0) return;
  if (p >= end) {
    TrackEnded();
    return;
  }
  // The device has not reached the end yet: wait for the rest, never less.
  ArmTrackEnd(end - p);
}

void TMainF::TrackEnded() {
  TrackEndTimer->stop();
  if (CurrentIndex < LastLivePosition()) {
    PlayFromPosition(static_cast<std::uint8_t>(CurrentIndex + 1));
    return;
  }
  if (WrapsAtEnd()) {
    PlayFromPosition(1);
    return;
  }
  Timer1->stop();
  SeekToStartExecute();
}

void TMainF::PlayFailed(std::uint32_t error) {
  WrapAsked.reset();
  TrackEndTimer->stop();
  ShowDeviceState();
  ShowMessage(device::ErrorText(error));
}

bool TMainF::WrapsAtEnd() const {
  // Continuous play wraps to the first position, except where a custom order's live part ends
  // before its removed slots: that ends the run even so.
  const bool removedSlotsFollow = CurrentIndex < ActiveOrder().size();
  return RepeatOn && (ShuffleOn || !removedSlotsFollow);
}

void TMainF::UpdateQueuedWrap() {
  std::optional<QueuedWrap> wanted;
  if (Timer1->isActive() && CD && DeviceID != -1 && HasCurrentTrack() &&
      CurrentIndex >= LastLivePosition() && WrapsAtEnd()) {
    disc::TCDTrack& last = CD->Tracks.Items(CurrentTrackIndex());
    const std::int8_t first = ActiveOrder().front();
    // A run of one track wraps onto itself: the poll could not tell the wrap from a seek back,
    // so that one wraps with a restart at the end of the track.
    if (first >= 1 && first <= CD->Tracks.Count() && first != CurrentTrackIndex() + 1) {
      wanted = QueuedWrap{CurrentIndex, last.StartPos() + last.Length(),
                          static_cast<std::uint32_t>(first), false};
    }
  }
  const auto same = [](const QueuedWrap& a, const QueuedWrap& b) {
    return a.fromIndex == b.fromIndex && a.atMs == b.atMs && a.toTrack == b.toTrack;
  };
  if (wanted && WrapAsked && same(*wanted, *WrapAsked)) return;
  if (!wanted) {
    if (WrapAsked && DeviceID != -1) device::DropContinuation(DeviceID);
    WrapAsked.reset();
    return;
  }
  // A device that cannot go on by itself, or a play already too near the end, is asked once:
  // the run then wraps as it ends, with a short restart.
  const std::uint32_t from = CD->Tracks.Items(wanted->toTrack - 1).StartPos();
  wanted->accepted = device::ContinueAt(DeviceID, wanted->atMs, from) == 0;
  WrapAsked = wanted;
}

bool TMainF::TakeQueuedWrap(std::uint32_t deviceTrack) {
  if (!WrapAsked || !WrapAsked->accepted) return false;
  if (CurrentIndex != WrapAsked->fromIndex || deviceTrack != WrapAsked->toTrack) return false;
  WrapAsked.reset();
  TrackEndTimer->stop();
  CurrentIndex = 1;
  ShowCurrentTrack();
  if (PlayListExists()) RefreshPlayList();
  return true;
}

void TMainF::FollowDeviceTrack(std::uint32_t d) {
  const std::uint32_t t = CurrentTrackIndex() + 1u;
  // The last live track of the order has played out and the device went on into the next track
  // of the disc: the order ends here.
  if (CurrentIndex >= LastLivePosition() && d == t + 1) {
    TrackEnded();
    return;
  }

  bool found = false;
  const auto& order = ActiveOrder();
  if (ShuffleOn || CD->CustomOrder) {
    for (std::size_t q = 0; q < order.size() && q < 255; ++q) {
      if (order[q] == static_cast<std::int8_t>(d)) {
        CurrentIndex = static_cast<std::uint8_t>(q + 1);
        found = true;
        break;
      }
    }
  } else if (d <= order.size()) {
    CurrentIndex = static_cast<std::uint8_t>(d);
    found = true;
  }
  // A track that is not in the order: move on from the old position.
  if (!found) NextExecute();
  if (StopAfterEnd->isChecked()) {
    StopExecute();
    StopAfterEnd->setChecked(false);
  }
  if (found) ShowCurrentTrack();
}

void TMainF::ShowCurrentTrack() {
  if (!CD) return;
  if (!KeepCurrentOnLiveEntry()) {
    // Every entry of the order removed: the disc without a current track.
    SetStatusText(kTrackPanel, QStringLiteral("0/%1").arg(CD->TrackCount));
    SetStatusText(kTrackLengthPanel, disc::MsToText(0));
    Label1->setText(disc::MsToText(0));
    StBar->repaint();
    Slider->SetValue(0);
    ShowTitle();
    RepaintPlayList();
    return;
  }
  const std::uint8_t idx = CurrentTrackIndex();
  disc::TCDTrack& track = CD->Tracks.Items(idx);
  SetStatusText(kTrackPanel, QStringLiteral("%1/%2").arg(idx + 1).arg(CD->TrackCount));
  SetStatusText(kTrackLengthPanel, disc::MsToText(track.Length()));
  Label1->setText(ShowTimeLeft ? QStringLiteral("-") + disc::MsToText(track.Length())
                               : QStringLiteral("0:00"));
  StBar->repaint();
  // The value first, then the range: a range below the value would move it anyway. A track
  // shorter than a second leaves the maximum as it was (the slider refuses it).
  Slider->SetValue(0);
  Slider->SetMaxValue(static_cast<int>(track.Length() / 1000));
  ShowTitle();
  RepaintPlayList();
}

void TMainF::ShowTime() {
  if (ShowTimeLeft) {
    const int left = std::max(Slider->MaxValue() - Slider->Value(), 0);
    Label1->setText(QStringLiteral("-") + disc::MsToText(static_cast<std::uint32_t>(left) * 1000));
  } else {
    const int played = std::max(Slider->Value(), 0);
    Label1->setText(disc::MsToText(static_cast<std::uint32_t>(played) * 1000));
  }
}

void TMainF::Timer2Timer() {
  // Hidden or not on its own account, whether or not the window is on screen.
  Label1->setVisible(Label1->isHidden());
}

// The two menus' time items are radio groups that check the chosen item before its handler
// runs, so the field alone tells whether the mode changes.
void TMainF::TimeElapsedMIClick() {
  if (!ShowTimeLeft) return;
  TimeElapsedMI->setChecked(true);
  TimeElapsedPMI->setChecked(true);
  ShowTimeLeft = false;
  ShowTime();
}

void TMainF::TimeLeftMIClick() {
  if (ShowTimeLeft) return;
  TimeLeftMI->setChecked(true);
  TimeLeftPMI->setChecked(true);
  ShowTimeLeft = true;
  ShowTime();
}

void TMainF::Label1Click() {
  if (ShowTimeLeft) {
    TimeElapsedMIClick();
  } else {
    TimeLeftMIClick();
  }
}

}  // namespace sorvo::player
