// The play list window: shown while its action is checked, refreshed after every change.
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::ShowPlayListExecute() {}

bool TMainF::PlayListExists() const {
  return false;
}

void TMainF::RefreshPlayList() {}

}  // namespace sorvo::player
