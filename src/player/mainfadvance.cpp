// The run's advance as the main window drives it: where the run stands, and the steps the
// advance answers with, carried out here once it has returned.
#include "controls/sorvoslider.h"
#include "device/cdaudio.h"
#include "platform/application.h"
#include "player/mainf.h"

namespace sorvo::player {

// Every caller builds a fresh snapshot, so the advance decides on the values of that moment. The
// preview length is passed only while ForcePlay is on; otherwise it is empty.
TrackAdvance::Run TMainF::RunNow() const {
  return TrackAdvance::Run{
      .device = DeviceID,
      .disc = CD.get(),
      .order = ActiveOrder(),
      .current = CurrentIndex,
      .shuffled = ShuffleOn,
      .repeats = RepeatOn,
      .preview = ForcePlay ? std::optional<std::int32_t>(PreviewLength) : std::nullopt,
      .polling = Timer1->isActive(),
      .stopAfterEnd = StopAfterEnd->isChecked(),
      .shownSeconds = Slider->Value(),
      .positionHeld = Slider->Tracking(),
  };
}

void TMainF::TakeStep(const TrackAdvance::Step& step) {
  using Command = TrackAdvance::Step::Command;
  if (step.showSeconds) {
    Slider->SetValue(*step.showSeconds);
    Status->SetShownSeconds(*step.showSeconds);
    ShowTime();
  }
  // The position moves before the command runs, so the command already works with the new
  // CurrentIndex; the track display follows after the command and any stop.
  if (step.moveTo) CurrentIndex = *step.moveTo;
  switch (step.command) {
    case Command::None:
      break;
    case Command::Next:
      NextExecute();
      break;
    case Command::PlayFrom:
      PlayFromPosition(step.playFrom);
      break;
    case Command::EndRun:
      // WriteNowPlaying picks its playing text while Timer1 is active, so the timer stops before
      // the line is written below.
      Timer1->stop();
      SeekToStartExecute();
      break;
    case Command::SeekToStart:
      SeekToStartExecute();
      break;
    case Command::PlayFailed:
      ShowDeviceState();
      platform::ShowMessage(device::ErrorText(step.error));
      break;
  }
  if (step.stopAfterEnd) {
    StopExecute();
    // Clearing the mark makes the request good for one track end only.
    StopAfterEnd->setChecked(false);
  }
  if (step.moveTo) ShowCurrentTrack();
  if (step.refreshPlayList && PlayListExists()) RefreshPlayList();
  if (step.writeNowPlaying) WriteNowPlaying(false);
}

void TMainF::Timer1Timer() {
  // The step comes first, so the displays refreshed below follow any move it made.
  TakeStep(Advance->Poll(RunNow()));
  ShowIndex();
  ShowPregap();
  CheckDiscOnTick();
}

void TMainF::TrackEndTimerTimer() {
  TakeStep(Advance->CheckTrackEnd(RunNow()));
}

// Carries out no step itself.
void TMainF::UpdateQueuedWrap() {
  Advance->UpdateQueuedWrap(RunNow());
}

}  // namespace sorvo::player
