// The transport: play, pause, stop, the steps through the active order and the seeks.
//
// The current position always stands on a live entry of the active order while the order has
// one: the play list's edits, the disc's loading and the returns to the first position keep it
// so (KeepCurrentOnLiveEntry), and the commands only ask. When every entry has been removed
// there is no current track: the commands then neither seek nor play a track, and the display
// shows the disc alone.
#include "device/cdaudio.h"
#include "platform/application.h"
#include "player/activeorder.h"
#include "player/mainf.h"

namespace sorvo::player {

using namespace drives;
using namespace platform;

namespace {

bool IsPlaying(std::int32_t deviceId) {
  std::uint32_t mode = 0;
  return device::QueryStatus(deviceId, MCI_STATUS_MODE, mode) == 0 && mode == MCI_MODE_PLAY;
}

// Whether the device plays; when it cannot tell, the player's own state stands in for it.
bool PlaysAsFarAsKnown(std::int32_t deviceId, PlayState state) {
  std::uint32_t mode = 0;
  if (device::QueryStatus(deviceId, MCI_STATUS_MODE, mode) != 0) return IsPlaying(state);
  return mode == MCI_MODE_PLAY;
}

}  // namespace

const std::vector<std::int8_t>& TMainF::ActiveOrder() const {
  static const std::vector<std::int8_t> kNone;
  if (ShuffleOn) return ShuffleOrder;
  return CD ? CD->Order : kNone;
}

OrderPosition TMainF::Position() const {
  return {ActiveOrder(), CurrentIndex, CD ? CD->Tracks.Count() : 0};
}

int TMainF::LastLivePosition() const {
  return Position().LastLive();
}

bool TMainF::HasCurrentTrack() const {
  return Position().HasTrack();
}

bool TMainF::KeepCurrentOnLiveEntry() {
  const int position = LivePosition(ActiveOrder(), CurrentIndex, CD ? CD->Tracks.Count() : 0);
  if (position == 0) return false;
  CurrentIndex = static_cast<std::uint8_t>(position);
  return true;
}

std::uint8_t TMainF::CurrentTrackIndex() const {
  return Position().TrackIndex();
}

void TMainF::PlayExecute() {
  if (DeviceID == -1) return;
  // Nothing to play: no disc, or every entry of the order removed.
  if (!HasCurrentTrack()) return;
  const MCIERROR error = device::Play(DeviceID);
  if (error != 0) {
    ShowDeviceState();
    ShowMessage(device::ErrorText(error));
    return;
  }
  Paused = false;
  Timer1->start();
  Timer2->stop();
  ShowPlayState(PlayState::Playing);
  Label1->SetBlank(false);
  // The play starts afresh, without what was asked of the last one. On the last live track the
  // wrap is asked at once, while the device has read little of it: a short track or a play
  // started near its end wraps as smoothly as a long one.
  Advance->ForgetWrap();
  UpdateQueuedWrap();
  WriteNowPlaying(false);
}

void TMainF::PauseExecute() {
  if (DeviceID == -1) return;
  // The mode is asked without waiting, so that a busy device does not hold up the pause key.
  std::uint32_t mode = 0;
  if (device::QueryStatus(DeviceID, MCI_STATUS_MODE, mode, false) != 0) return;
  if (mode == MCI_MODE_STOP || mode == MCI_MODE_PAUSE) {
    if (Paused) PlayExecute();
    return;
  }
  if (mode != MCI_MODE_PLAY) return;
  if (device::Pause(DeviceID) != 0) return;
  Paused = true;
  Advance->ForgetWrap();
  Timer1->stop();
  ShowPlayState(PlayState::Paused);
  Timer2->start();
  WriteNowPlaying(false);
}

void TMainF::StopExecute() {
  if (DeviceID == -1) return;
  Advance->ForgetWrap();
  Timer1->stop();
  Timer2->stop();
  Label1->SetBlank(false);
  if (!CD) return;
  if (HasCurrentTrack()) {
    // The seek ends the play: no stop request is needed.
    if (device::SeekTo(DeviceID, CD->Tracks.Items(CurrentTrackIndex()).StartPos()) != 0) {
      // The device may play on where it was: the display follows what it does.
      ShowDeviceState();
      return;
    }
  } else {
    // No track to stand at: the device is only stopped.
    device::Stop(DeviceID, true);
  }
  Slider->SetValue(0);
  ShowPlayState(PlayState::Stopped);
  ShowCurrentTrack();
  Status->AnnounceJump();
  WriteNowPlaying(false);
}

void TMainF::GoToPosition(std::uint8_t position) {
  // Only a position that holds a track can be made current.
  const auto& order = ActiveOrder();
  if (!CD || position < 1 || position > order.size() ||
      !IsLiveEntry(order[position - 1], CD->Tracks.Count())) {
    return;
  }
  if (position != CurrentIndex) CurrentIndex = position;

  const bool wasPlaying = PlaysAsFarAsKnown(DeviceID, Status->State());
  if (wasPlaying && StopBeforeSeek) device::Stop(DeviceID, true);
  if (device::SeekTo(DeviceID, CD->Tracks.Items(CurrentTrackIndex()).StartPos()) == 0) {
    ShowCurrentTrack();
  } else {
    // The display stays where it was, yet the position moved.
    PublishStatus();
  }
  Status->AnnounceJump();
  if (wasPlaying) {
    PlayExecute();
  } else if (IsPlaying(Status->State())) {
    ShowDeviceState();
  }
  if (PlayListExists()) RefreshPlayList();
}

void TMainF::NextExecute() {
  if (!HasCurrentTrack()) return;
  const auto& order = ActiveOrder();
  const std::size_t n = order.size();
  if (CurrentIndex == n && !RepeatOn) {
    // Intro mode ends the run at the end of the order.
    if (ForcePlay) {
      StopExecute();
      SeekToStartExecute();
    }
    return;
  }
  Timer1->stop();
  Timer2->stop();
  Label1->SetBlank(false);
  if (CurrentIndex < n) {
    if (IsLiveEntry(order[CurrentIndex], CD->Tracks.Count())) {
      ++CurrentIndex;
    } else if (RepeatOn) {
      // The live part of the order ends here.
      CurrentIndex = 1;
    } else {
      SeekToStartExecute();
      return;
    }
  } else {
    CurrentIndex = 1;
  }
  GoToPosition(CurrentIndex);
}

void TMainF::PreviousExecute() {
  if (!HasCurrentTrack()) return;
  // At the first track a player of the hardware kind rewinds into the audio hidden before it.
  if (CurrentIndex == 1 && !RepeatOn && HiddenAudioStart()) {
    SavedStatusText = StatusText(kStatePanel);
    SeekInCurrentTrack(*HiddenAudioStart());
    return;
  }
  if (CurrentIndex == 1 && !RepeatOn) return;
  Timer1->stop();
  Timer2->stop();
  Label1->SetBlank(false);
  if (CurrentIndex > 1) {
    --CurrentIndex;
  } else {
    // Wrap to the last live position, past the removed slots at the tail.
    CurrentIndex = static_cast<std::uint8_t>(LastLivePosition());
  }
  GoToPosition(CurrentIndex);
}

void TMainF::SeekToStartExecute() {
  Timer1->stop();
  CurrentIndex = 1;
  KeepCurrentOnLiveEntry();
  if (DeviceID != -1) {
    if (StopBeforeSeek) device::Stop(DeviceID, true);
    if (HasCurrentTrack()) {
      if (device::SeekTo(DeviceID, CD->Tracks.Items(CurrentTrackIndex()).StartPos()) == 0) {
        ShowCurrentTrack();
      } else {
        // The run ends even so: a device left playing would play on unfollowed.
        device::Stop(DeviceID, true);
        ShowCurrentTrack();
      }
    } else if (CD) {
      // Every entry removed: no track to stand at, yet the run must end.
      if (!StopBeforeSeek) device::Stop(DeviceID, true);
      ShowCurrentTrack();
    }
    Status->AnnounceJump();
  }
  ShowPlayState(PlayState::Ready);
}

void TMainF::SliderStopTracking() {
  if (Timer1->isActive()) Timer1->stop();
  if (DeviceID == -1 || !HasCurrentTrack()) {
    RestoreStateText();
    return;
  }
  // The slider's left end of the first track reaches back into the audio hidden before it.
  const std::optional<std::uint32_t> hidden = HiddenAudioStart();
  SeekInCurrentTrack(hidden && Slider->Value() == 0
                         ? *hidden
                         : CD->Tracks.Items(CurrentTrackIndex()).StartPos() +
                               static_cast<std::uint32_t>(Slider->Value()) * 1000);
}

void TMainF::SeekInCurrentTrack(std::uint32_t target) {
  if (Timer1->isActive()) Timer1->stop();
  // The drag shows its text in the state panel but leaves the state as it was.
  const bool wasPlaying = PlaysAsFarAsKnown(DeviceID, Status->State());
  // Not waiting for the stop: the seek right after it waits for the device.
  if (wasPlaying && StopBeforeSeek) device::Stop(DeviceID, false);
  disc::TCDTrack& lastTrack = CD->Tracks.Items(CD->Tracks.Count() - 1);
  const std::uint32_t discEnd = lastTrack.StartPos() + lastTrack.Length();
  device::SeekTo(DeviceID, target);
  Status->AnnounceJump();
  if (wasPlaying && target >= discEnd) {
    // A seek to the very end of the disc leaves nothing to play: the track has played out.
    RestoreStateText();
    TakeStep(Advance->TrackEnded(RunNow()));
    return;
  }
  // Play resumes also when the seek failed, as after a step through the order: otherwise the
  // state panel would read as playing while the poll no longer follows the device.
  if (wasPlaying) PlayExecute();
  ShowTime();
  ShowPregap();
  RestoreStateText();
}

void TMainF::RestoreStateText() {
  const std::optional<PlayState> saved = StateOfWord(SavedStatusText);
  if (saved) {
    ShowPlayState(*saved);
  } else {
    SetStatusText(kStatePanel, SavedStatusText);
  }
  // The play may not have resumed: then the panel tells what the device does instead.
  if (IsPlaying(Status->State()) && !Timer1->isActive()) ShowDeviceState();
}

void TMainF::ShowDeviceState() {
  if (DeviceID != -1 && CD && IsPlaying(DeviceID)) {
    if (!Timer1->isActive()) Timer1->start();
    if (!IsPlaying(Status->State())) ShowPlayState(PlayState::Playing);
    return;
  }
  Timer1->stop();
  if (IsPlaying(Status->State())) ShowPlayState(PlayState::Stopped);
}

void TMainF::PlayFromPosition(std::uint8_t position) {
  Timer1->stop();
  Timer2->stop();
  Label1->SetBlank(false);
  CurrentIndex = position;
  if (!HasCurrentTrack()) return;
  if (StopBeforeSeek && IsPlaying(DeviceID)) device::Stop(DeviceID, true);
  if (device::SeekTo(DeviceID, CD->Tracks.Items(CurrentTrackIndex()).StartPos()) == 0) {
    ShowCurrentTrack();
  }
  PlayExecute();
  if (PlayListExists()) RefreshPlayList();
}

void TMainF::Fwd5SecExecute() {
  if (!HasCurrentTrack()) return;
  SavedStatusText = StatusText(kStatePanel);
  if (StepThroughHiddenAudio(5000)) return;
  Slider->SetValue(Slider->Value() + 5);
  SliderStopTracking();
}

void TMainF::Rew5SecExecute() {
  if (!HasCurrentTrack()) return;
  SavedStatusText = StatusText(kStatePanel);
  if (StepThroughHiddenAudio(-5000)) return;
  Slider->SetValue(Slider->Value() - 5);
  SliderStopTracking();
}

}  // namespace sorvo::player
