// The go-to-position dialog.
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::SetPosMIClick() {}

}  // namespace sorvo::player
