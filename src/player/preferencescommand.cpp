// The preferences dialog: the player state goes into its pages when it opens and comes back
// from them only when it is left with OK.
#include <algorithm>
#include <limits>

#include "player/mainf.h"
#include "ui/preff.h"
#include "ui/prefmodal.h"

namespace sorvo::player {

namespace {

// The check's interval in whole seconds as the spin box shows it.
std::int32_t IntervalSeconds(std::int64_t intervalMs) {
  const std::int64_t seconds = intervalMs / 1000;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      seconds, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void TMainF::N11Click() {
  ui::TPrefF PrefF(this);
  ui::TCommonFrm& common = *PrefF.CommonFrm;
  ui::TTitleFrm& title = *PrefF.TitleFrm;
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

  common.AutoPlayCB->setChecked(AutoPlay);
  common.AuotSaveCB->setChecked(AutoSaveState);
  common.ShuffleCB->setChecked(ShuffleOn);
  common.NonStopCB->setChecked(RepeatOn);
  common.ForcePlayCB->setChecked(ForcePlay);
  common.ForceLenSE->SetValue(PreviewLength);
  common.ShowPLCB->setChecked(ShowPlaylist);
  common.TimeRG->SetItemIndex(ShowTimeLeft ? 1 : 0);
  title.TitleED->setText(TitleFormat);
  title.ShowNumCB->setChecked(ShowTrackNumber);
  title.ShowLengthCB->setChecked(ShowLength);
  np.FNameED->setText(NpFileName);
  np.CodePageRG->SetItemIndex(UseOemCodepage ? 0 : 1);
  np.ReplaceCB->setChecked(ReplaceRussianH);
  np.EraseCB->setChecked(DeleteNpOnExit);
  np.IncludeLenCB->setChecked(IncludeLengthInNp);
  np.UseNPCB->setChecked(UseNp);
  np.UseNPCBClick();
  playList.OddSelCB->setChecked(PlaylistOddItems);
  playList.RefreshFontTexts();
  misc.StopOnExitCB->setChecked(StopOnExit);
  misc.RereadCDCB->setChecked(CdCheckEnabled());
  misc.ReReadIntSE->SetValue(IntervalSeconds(CdCheckInterval()));
  misc.AutoScrollCB->setChecked(AutoscrollSongname);
  misc.StopBeforeSeekCB->setChecked(StopBeforeSeek);
  misc.RefreshShellButtons();

  if (ui::ExecModal(PrefF) != QDialog::Accepted) return;

  StopBeforeSeek = misc.StopBeforeSeekCB->isChecked();
  AutoPlay = common.AutoPlayCB->isChecked();
  AutoSaveState = common.AuotSaveCB->isChecked();
  // Shuffle changes only through its command, which builds or leaves the shuffled order.
  if (common.ShuffleCB->isChecked() != ShuffleOn) ShuffleExecute();
  RepeatOn = common.NonStopCB->isChecked();
  // A wrap already asked of the device follows the new setting at once.
  UpdateQueuedWrap();
  ForcePlay = common.ForcePlayCB->isChecked();

  // The preferences written at exit while the state is not remembered.
  SavedShowTimeLeft = common.TimeRG->ItemIndex() != 0;
  SavedForcePlay = common.ForcePlayCB->isChecked();
  SavedShuffle = ShuffleOn;
  SavedRepeat = common.NonStopCB->isChecked();

  PreviewLength = common.ForceLenSE->Value();
  ShowPlaylist = common.ShowPLCB->isChecked();
  ShowTimeLeft = common.TimeRG->ItemIndex() != 0;
  TitleFormat = title.TitleED->text();
  ShowTrackNumber = title.ShowNumCB->isChecked();
  ShowLength = title.ShowLengthCB->isChecked();
  NpFileName = np.FNameED->text();
  UseOemCodepage = np.CodePageRG->ItemIndex() == 0;
  ReplaceRussianH = np.ReplaceCB->isChecked();
  DeleteNpOnExit = np.EraseCB->isChecked();
  IncludeLengthInNp = np.IncludeLenCB->isChecked();
  UseNp = np.UseNPCB->isChecked();
  PlaylistOddItems = playList.OddSelCB->isChecked();
  StopOnExit = misc.StopOnExitCB->isChecked();

  // Seconds to milliseconds in 64 bits: no number the box lets through overflows.
  SetCdCheck(misc.RereadCDCB->isChecked(), std::int64_t{misc.ReReadIntSE->Value()} * 1000);
  AutoscrollSongname = misc.AutoScrollCB->isChecked();

  ApplySettings();
  // The time in the way now chosen, without waiting for the next tick (none comes while stopped).
  if (CD) ShowTime();
}

}  // namespace sorvo::player
