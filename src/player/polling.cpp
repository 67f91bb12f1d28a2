// The one-second position poll, the track display and the time label.
#include "disc/timetext.h"
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::ShowCurrentTrack() {
  if (!CD || !HasCurrentTrack()) return;
  const std::uint8_t idx = CurrentTrackIndex();
  disc::TCDTrack& track = CD->Tracks.Items(idx);
  SetStatusText(kTrackPanel, QStringLiteral("%1/%2").arg(idx + 1).arg(CD->TrackCount));
  SetStatusText(kTrackLengthPanel, disc::MsToText(track.Length()));
  Label1->setText(ShowTimeLeft ? QStringLiteral("-") + disc::MsToText(track.Length())
                               : QStringLiteral("0:00"));
  StBar->repaint();
  Slider->SetValue(0);
  Slider->SetMaxValue(static_cast<int>(track.Length() / 1000));
  ShowTitle();
}

void TMainF::ShowTime() {
  const int seconds = ShowTimeLeft ? Slider->MaxValue() - Slider->Value() : Slider->Value();
  const QString text = disc::MsToText(static_cast<std::uint32_t>(std::max(seconds, 0)) * 1000);
  Label1->setText(ShowTimeLeft ? QStringLiteral("-") + text : text);
}

void TMainF::Timer1Timer() {}
void TMainF::Timer2Timer() {
  Label1->setVisible(!Label1->isVisible());
}
void TMainF::TimeElapsedMIClick() {}
void TMainF::TimeLeftMIClick() {}
void TMainF::Label1Click() {}

}  // namespace sorvo::player
