// The preferences dialog: the player state goes into its pages when it opens and comes back
// from them only when it is left with OK. The controls that show a setting are named by the
// table of settings (settingstable.cpp); what acts beyond a copy is here.
#include "player/mainf.h"
#include "player/settingstable.h"
#include "ui/preff.h"
#include "ui/prefmodal.h"

namespace sorvo::player {

void TMainF::N11Click() {
  ui::TPrefF PrefF(this);
  ui::TCommonFrm& common = *PrefF.CommonFrm;
  ui::TNpPrefFrm& np = *PrefF.NpPrefFrm;
  ui::TPLPrefFrm& playList = *PrefF.PLPrefFrm;
  ui::TMiscPrefsFrm& misc = *PrefF.MiscPrefsFrm;

  // What acts at once, whatever closes the dialog: the formats and the fonts.
  np.Formats = {&NpWhilePlaying, &NpWhenPaused, &NpWhenStopped, &NpOnExit};
  playList.NormalFont = PlaylistNormalFont.get();
  playList.SelectedFont = PlaylistSelectedFont.get();
  playList.OnFontChanged = [this] {
    if (PlayListExists()) RefreshPlayList();
  };

  for (const Setting& setting : Settings()) {
    if (setting.toDialog) setting.toDialog(*this, PrefF);
  }
  playList.RefreshFontTexts();
  misc.RefreshShellButtons();

  if (ui::ExecModal(PrefF) != QDialog::Accepted) return;

  for (const Setting& setting : Settings()) {
    if (setting.fromDialog) setting.fromDialog(*this, PrefF);
  }
  // Shuffle changes only through its command, which builds or leaves the shuffled order.
  if (common.ShuffleCB->isChecked() != ShuffleOn) ShuffleExecute();
  // A wrap already asked of the device follows the new setting at once.
  UpdateQueuedWrap();

  // The preferences written at exit while the state is not remembered.
  SavedShowTimeLeft = ShowTimeLeft;
  SavedForcePlay = ForcePlay;
  SavedShuffle = ShuffleOn;
  SavedRepeat = RepeatOn;

  ApplySettings();
  // The time in the way now chosen, without waiting for the next tick (none comes while stopped).
  if (CD) ShowTime();
}

}  // namespace sorvo::player
