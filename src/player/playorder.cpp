// The switches that shape the play order: shuffle, continuous play, intro mode, stop after end.
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::ShuffleExecute() {
  ShuffleOn = !ShuffleOn;
  Shuffle->setChecked(ShuffleOn);
  if (ShuffleOn) BuildShuffleOrder();
}

void TMainF::BuildShuffleOrder() {}
void TMainF::RepeatActionExecute() {}
void TMainF::RezhOznakExecute() {}
void TMainF::StopAfterEndExecute() {}

}  // namespace sorvo::player
