// The main window's own handlers: the position slider, the volume control, help, exit.
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::SliderStartTracking() {
  SavedStatusText = StatusText(kStatePanel);
}
void TMainF::SliderTracking() {}
void TMainF::SliderMouseDown(Qt::MouseButton, int, int) {}
void TMainF::SliderMouseUp(Qt::MouseButton, int, int) {}
void TMainF::VolMIClick() {}
void TMainF::N8Click() {
  close();
}
void TMainF::N12Click() {}
void TMainF::N14Click() {}
void TMainF::DiscPropMIClick() {}
void TMainF::SetPosMIClick() {}
void TMainF::ShowPlayListExecute() {}
void TMainF::N11Click() {}

bool TMainF::PlayListExists() const {
  return false;
}
void TMainF::RefreshPlayList() {}

}  // namespace sorvo::player
