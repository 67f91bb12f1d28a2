// The volume control: the desktop's mixer.
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::VolMIClick() {}

}  // namespace sorvo::player
