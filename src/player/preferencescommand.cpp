// The preferences dialog.
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::N11Click() {}

}  // namespace sorvo::player
