// The disc information dialog, opened from the menus and the title.
#include <QPointer>

#include "device/cdaudio.h"
#include "platform/application.h"
#include "player/mainf.h"
#include "ui/discinfo.h"

namespace sorvo::player {

namespace {

const QString kDiscChangedUnderDialog =
    QStringLiteral("Диск сменился, пока было открыто описание диска: изменения не сохранены.");

}  // namespace

void TMainF::DiscPropMIClick() {
  if (!CD) return;
  if (DiscInfoF == nullptr) {
    DiscInfoF = new ui::TDiscInfoF(*CD, this);
  } else {
    // Kept from a cancelled opening: the model may have changed since.
    DiscInfoF->FormCreate();
  }
  // A failed save is shown by the dialog, which stays open with the edits.
  DiscInfoF->OnConfirm = [this] {
    CD->SaveCatalogue();
    ApplyDeemphasis();
  };
  // What the lookup of new discs found waits here for the user's choice.
  DiscInfoF->OfferFound(PendingDescriptions);

  // The timers keep running while the dialog is open: a disc change may drop the dialog.
  const QPointer<ui::TDiscInfoF> dialog = DiscInfoF;
  const int result = dialog->exec();
  if (dialog.isNull()) return;
  if (!dialog->Attached()) {
    // Its disc went away or was read again meanwhile. Nothing typed may reach another disc's
    // description, but the user, who saw the dialog vanish under the typing, is told why.
    delete DiscInfoF;
    DiscInfoF = nullptr;
    if (!closed_) platform::ShowMessage(kDiscChangedUnderDialog);
    return;
  }
  if (result != QDialog::Accepted) {
    // Kept hidden, the edits stay in the model; the window shows them only once saved, but the
    // status tells what the model now holds.
    PublishStatus();
    return;
  }

  delete DiscInfoF;
  DiscInfoF = nullptr;
  PendingDescriptions.clear();  // the user has described the disc
  PublishStatus();              // the description changed
  Status->AnnounceDisc();
  RefreshPlayList();
  FetchCover();
}

void TMainF::ApplyDeemphasis() {
  // A drive starts every disc with it on; only a disc that has marked tracks needs telling.
  if (CD && CD->PreEmphasisTracks > 0) device::SetDeemphasis(DeviceID, CD->Deemphasis);
}

void TMainF::DiscModelChanging() {
  AbandonNewDiscLookup();
  if (DiscInfoF == nullptr) return;
  DiscInfoF->Detach();
  if (DiscInfoF->isVisible()) {
    // Open: DiscPropMIClick drops it once its modal loop has ended.
    DiscInfoF->reject();
  } else {
    delete DiscInfoF;
    DiscInfoF = nullptr;
  }
}

}  // namespace sorvo::player
