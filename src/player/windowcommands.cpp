// The main window's own handlers: the position slider, the volume control, help, exit.
#include <algorithm>

#include "disc/timetext.h"
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::SliderStartTracking() {
  SavedStatusText = StatusText(kStatePanel);
}

void TMainF::SliderTracking() {
  // The position under the thumb: 1:05/4:10 (26%).
  const int value = Slider->Value();
  const int maximum = std::max(Slider->MaxValue(), 1);
  const std::uint32_t length =
      HasCurrentTrack() ? CD->Tracks.Items(CurrentTrackIndex()).Length() : 0;
  // The percentage rounded to the nearest whole number, an exact half to the even neighbour.
  const std::int64_t scaled = std::int64_t{std::max(value, 0)} * 100;
  std::int64_t percent = scaled / maximum;
  const std::int64_t twiceRest = (scaled % maximum) * 2;
  if (twiceRest > maximum || (twiceRest == maximum && percent % 2 != 0)) ++percent;
  SetStatusText(kStatePanel, disc::MsToText(static_cast<std::uint32_t>(std::max(value, 0)) * 1000) +
                                 u'/' + disc::MsToText(length) + QStringLiteral(" (") +
                                 QString::number(percent) + QStringLiteral("%)"));
}

void TMainF::SliderMouseDown(Qt::MouseButton button, int x, int) {
  // A left click on the body seeks at once to the clicked share of the track.
  if (button != Qt::LeftButton) return;
  SliderStartTracking();
  const int width = std::max(Slider->width(), 1);
  const std::int64_t scaled = std::int64_t{x} * Slider->MaxValue();
  // Rounded down, also left of the slider's origin; the slider keeps the value in its range.
  std::int64_t value = scaled / width;
  if (scaled % width != 0 && scaled < 0) --value;
  Slider->SetValue(static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)));
  SliderTracking();
  SliderStopTracking();
}

void TMainF::SliderMouseUp(Qt::MouseButton button, int x, int y) {
  if (button != Qt::RightButton) return;
  // The menu opens where the button was released.
  SliderPopupMenu->popup(Slider->mapToGlobal(QPoint(x, y)));
}

void TMainF::N8Click() {
  close();
}

}  // namespace sorvo::player
