// The about box.
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::N14Click() {}

}  // namespace sorvo::player
