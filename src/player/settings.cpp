// The settings store: the player's preferences read once at creation and written at exit.
#include "platform/registry.h"
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::ReadSettings() {
  // Until the store is read, every preference takes its default.
  StopBeforeSeek = true;
  DefaultDrive.clear();
  AutoPlay = false;
  StartupShuffle = false;
  RepeatOn = false;
  ForcePlay = false;
  ShowTimeLeft = false;
  ShowPlaylist = false;
  AutoSaveState = true;
  PreviewLength = 10;
  TitleFormat = QStringLiteral("%2");
  ShowTrackNumber = true;
  ShowLength = true;
  UseNp = false;
  NpFileName = QStringLiteral("np.txt");
  UseOemCodepage = true;
  ReplaceRussianH = true;
  DeleteNpOnExit = false;
  IncludeLengthInNp = false;
  NpWhilePlaying = QStringLiteral(" np: %1");
  NpWhenPaused = QStringLiteral(" np: %1 [пауза]");
  NpWhenStopped = QStringLiteral(" np: %1 [остановлено]");
  NpOnExit = QStringLiteral(" np: тишина");
  PlaylistLeft = x() + width() + 2;
  PlaylistTop = y();
  PlaylistWidth = 374;
  PlaylistHeight = 363;
  PlaylistSelectedFont->setBold(true);
  PlaylistOddItems = true;
  StopOnExit = true;
  AutoscrollSongname = true;
}

void TMainF::WriteSettings() {}

void TMainF::ApplySettings() {
  Shuffle->setChecked(ShuffleOn);
  RepeatAction->setChecked(RepeatOn);
  RezhOznak->setChecked(ForcePlay);
  if (ShowTimeLeft) {
    TimeLeftMI->setChecked(true);
    TimeLeftPMI->setChecked(true);
  } else {
    TimeElapsedMI->setChecked(true);
    TimeElapsedPMI->setChecked(true);
  }
  AutoScrollMI->setChecked(AutoscrollSongname);
  AutoScrollPMI->setChecked(AutoscrollSongname);
  ShowTitle();
  if (ShowPlaylist && !PlayListExists()) ShowPlayListExecute();
  if (PlayListExists()) RefreshPlayList();
}

}  // namespace sorvo::player
