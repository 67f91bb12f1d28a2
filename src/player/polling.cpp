// The one-second position poll, the track display and the time label.
#include "disc/timetext.h"
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::ShowCurrentTrack() {
  if (!CD) return;
  if (!HasCurrentTrack()) {
    // Every entry of the order removed: the disc without a current track.
    SetStatusText(kTrackPanel, QStringLiteral("0/%1").arg(CD->TrackCount));
    ShowIndex();
    SetStatusText(kTrackLengthPanel, disc::MsToText(0));
    Label1->setText(disc::MsToText(0));
    StBar->repaint();
    Slider->SetValue(0);
    ShowTitle();
    PublishStatus();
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
  ShowIndex();
  ShowPregap();
  ShowTitle();
  PublishStatus();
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
  // Blank or not on its own account, whether or not the window is on screen.
  Label1->SetBlank(!Label1->IsBlank());
  CheckDiscOnTick();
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
