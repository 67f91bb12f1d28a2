// Help from the main window.
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::N12Click() {}

}  // namespace sorvo::player
