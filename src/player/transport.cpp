// The transport: play, pause, stop, the steps through the active order and the seeks.
#include "device/cdaudio.h"
#include "platform/application.h"
#include "player/mainf.h"

namespace sorvo::player {

using namespace platform;

const std::vector<std::int8_t>& TMainF::ActiveOrder() const {
  static const std::vector<std::int8_t> kNone;
  if (ShuffleOn) return ShuffleOrder;
  return CD ? CD->Order : kNone;
}

bool TMainF::HasCurrentTrack() const {
  if (!CD) return false;
  const auto& order = ActiveOrder();
  if (CurrentIndex < 1 || CurrentIndex > order.size()) return false;
  const int entry = order[CurrentIndex - 1];
  return entry >= 1 && entry <= CD->Tracks.Count();
}

std::uint8_t TMainF::CurrentTrackIndex() const {
  if (!HasCurrentTrack()) return 0;
  return static_cast<std::uint8_t>(ActiveOrder()[CurrentIndex - 1] - 1);
}

void TMainF::PlayExecute() {
  if (DeviceID == -1) return;
  const MCIERROR error = device::Play(DeviceID);
  if (error != 0) {
    ShowMessage(device::ErrorText(error));
    return;
  }
  Paused = false;
  Timer1->start();
  Timer2->stop();
  SetStatusText(kStatePanel, QStringLiteral("воспр."));
  Label1->setVisible(true);
  WriteNowPlaying(false);
}

void TMainF::SeekToStartExecute() {
  Timer1->stop();
  CurrentIndex = 1;
  if (StopBeforeSeek) device::Stop(DeviceID, true);
  if (HasCurrentTrack() &&
      device::SeekTo(DeviceID, CD->Tracks.Items(CurrentTrackIndex()).StartPos()) == 0) {
    ShowCurrentTrack();
  }
  SetStatusText(kStatePanel, QStringLiteral("готов"));
}

void TMainF::PauseExecute() {}
void TMainF::StopExecute() {}
void TMainF::PreviousExecute() {}
void TMainF::NextExecute() {}
void TMainF::Fwd5SecExecute() {}
void TMainF::Rew5SecExecute() {}
void TMainF::GoToPosition(std::uint8_t) {}
void TMainF::SliderStopTracking() {}

}  // namespace sorvo::player
