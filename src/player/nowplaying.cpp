// The now-playing file: one line that tells other programs what the player is doing.
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::WriteNowPlaying(bool) {}

}  // namespace sorvo::player
