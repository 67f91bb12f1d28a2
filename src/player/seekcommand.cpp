// The go-to-position dialog.
#include <algorithm>
#include <limits>

#include "player/mainf.h"
#include "ui/seek.h"
#include "ui/seekspinedit.h"

namespace sorvo::player {

void TMainF::SetPosMIClick() {
  ui::TSeekF dialog(this);
  const int length = Slider->MaxValue();  // the current track in whole seconds
  // A track under a minute leaves the minutes field without a limit (0 to 0); the position bar
  // limits the jump.
  dialog.MinSE->SetMaxValue(length / 60);
  dialog.LenST->setText(ui::SeekLengthText(length));
  if (dialog.exec() != QDialog::Accepted) return;
  // The disc may have gone while the dialog was open; the jump applies to the track that is
  // current now.
  if (!CD) return;

  SavedStatusText = StatusText(kStatePanel);
  const long long seconds =
      static_cast<long long>(dialog.MinSE->Value()) * 60 + dialog.SecSE->Value();
  Slider->SetValue(static_cast<int>(std::clamp<long long>(seconds, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max())));
  SliderStopTracking();
}

}  // namespace sorvo::player
