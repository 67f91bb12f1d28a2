// Help from the main window: the help topics window, opened on its contents.
#include "help/help.h"
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::N12Click() {
  help::ShowHelpContents();
}

}  // namespace sorvo::player
