// The disc information dialog, opened from the menus and the title.
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::DiscPropMIClick() {}

}  // namespace sorvo::player
