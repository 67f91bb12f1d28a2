// The about box.
#include "player/mainf.h"
#include "ui/about.h"
#include "ui/prefmodal.h"

namespace sorvo::player {

void TMainF::N14Click() {
  ui::TAboutF AboutF(this);
  ui::ExecModal(AboutF);
}

}  // namespace sorvo::player
