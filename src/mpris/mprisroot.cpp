#include "mpris/mprisroot.h"

#include "player/mainf.h"

namespace sorvo::mpris {

MprisRoot::MprisRoot(QObject* object, player::TMainF& player)
    : QDBusAbstractAdaptor(object), player_(player) {}

QString MprisRoot::Identity() const {
  return player::kApplicationTitle;
}

void MprisRoot::Raise() {
  if (player_.isMinimized()) player_.showNormal();
  player_.show();
  player_.raise();
  player_.activateWindow();
}

void MprisRoot::Quit() {
  // Ends the program also when "Выход" would leave the run playing on without a window.
  player_.Quit();
}

}  // namespace sorvo::mpris
