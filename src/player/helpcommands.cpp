// Help from the main window: the help topics window, opened on its contents.
#include "platform/help.h"
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::N12Click() {
  platform::ShowHelpContents();
}

}  // namespace sorvo::player
