// The preferences dialog: the player state goes into its pages when it opens and comes back
// from them only when it is left with OK. The table of settings (settingstable.cpp) says which
// values the dialog shows; each is shown in the control named after its key
// (ui/settingcontrol.h). What acts beyond a copy is here.
#include <QCheckBox>
#include <QLineEdit>

#include "diag/diagnostics.h"
#include "player/mainf.h"
#include "player/settingstable.h"
#include "ui/preff.h"
#include "ui/prefmodal.h"
#include "ui/prefradiogroup.h"
#include "ui/prefspinbox.h"
#include "ui/settingcontrol.h"

namespace sorvo::player {

namespace {

QWidget* ControlOf(const QWidget& dialog, const Setting& setting) {
  QWidget* control = dialog.findChild<QWidget*>(ui::SettingControlName(setting.key));
  if (control == nullptr) {
    diag::Report(diag::Severity::Error, diag::Layer::Player,
                 "preferences: no control shows \"" + setting.key + "\"");
  }
  return control;
}

// Each kind of control shows one kind of value: a check box a flag, a number box a number, an
// edit a text, a group of choices a number (the choice's place) or a flag (the second choice).
void Show(QWidget& control, const SettingValue& value) {
  if (auto* box = qobject_cast<QCheckBox*>(&control)) {
    box->setChecked(std::get<bool>(value));
  } else if (auto* number = qobject_cast<ui::WholeSpinBox*>(&control)) {
    number->SetValue(std::get<std::int32_t>(value));
  } else if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
    edit->setText(std::get<QString>(value));
  } else if (auto* group = qobject_cast<ui::RadioGroup*>(&control)) {
    group->SetItemIndex(std::holds_alternative<bool>(value) ? (std::get<bool>(value) ? 1 : 0)
                                                            : std::get<std::int32_t>(value));
  }
}

// The control's value, of the kind `shown` holds.
SettingValue Take(const QWidget& control, const SettingValue& shown) {
  if (const auto* box = qobject_cast<const QCheckBox*>(&control)) return box->isChecked();
  if (const auto* number = qobject_cast<const ui::WholeSpinBox*>(&control)) return number->Value();
  if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) return edit->text();
  if (const auto* group = qobject_cast<const ui::RadioGroup*>(&control)) {
    if (std::holds_alternative<bool>(shown)) return group->ItemIndex() != 0;
    return std::int32_t{group->ItemIndex()};
  }
  return shown;
}

}  // namespace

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
    if (!setting.shown) continue;
    if (QWidget* control = ControlOf(PrefF, setting)) Show(*control, setting.shown(*this));
  }
  // The file's fields are usable only while the file is written.
  np.UseNPCBClick();
  playList.RefreshFontTexts();
  misc.RefreshShellButtons();

  if (ui::ExecModal(PrefF) != QDialog::Accepted) return;

  for (const Setting& setting : Settings()) {
    if (!setting.shown || !setting.confirmed) continue;
    if (const QWidget* control = ControlOf(PrefF, setting)) {
      setting.confirmed(*this, Take(*control, setting.shown(*this)));
    }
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
