#include "player/streamname.h"

#include "audio/streamcontrols.h"
#include "player/playerstatus.h"

namespace sorvo::player {

void NameStreamAfterTrack(const PlayerStatus& status) {
  const auto name = [&status] { audio::SetStreamMediaName(status.Track().title.toStdString()); };
  // The window loads its disc while it is built, before anyone listens.
  name();
  QObject::connect(&status, &PlayerStatus::TrackChanged, &status, name);
}

}  // namespace sorvo::player
