// The lookup of new discs: when the user has asked for it, a disc that no catalogue file
// describes is looked up in the online services after it loads, on the service's own thread.
// One description of this very disc is taken and saved as if confirmed in the disc information
// dialog; several, or a guess at a similar disc, wait there for the user's choice. A failure is
// only a note in the diagnostics: nobody asked for this lookup at that moment, so no window
// interrupts the user.
#include <QFileInfo>
#include <exception>

#include "diag/diagnostics.h"
#include "player/mainf.h"
#include "ui/discinfo.h"

namespace sorvo::player {

void TMainF::LookUpNewDisc() {
  if (!LookUpNewDiscs || !CD || !CD->Loaded) return;
  // A disc the user has described (or ordered) keeps what the user made of it.
  if (QFileInfo(CD->CatalogueReadFileName()).isFile()) return;
  const QString ident = CD->Ident;
  newDiscLookup_.Start(
      *CD, [this, ident](const lookup::LookupResult& result) { NewDiscLookedUp(ident, result); });
}

bool TMainF::NewDiscLookupRunning() const {
  return newDiscLookup_.Running();
}

void TMainF::AbandonNewDiscLookup() {
  newDiscLookup_.Abandon();
  PendingDescriptions.clear();
}

void TMainF::NewDiscLookedUp(const QString& ident, const lookup::LookupResult& result) {
  // Every change of the model abandons the lookup; the identity stops an answer that would
  // still come through from describing, or writing the file of, another disc.
  if (!CD || CD->Ident != ident || result.found.empty()) return;
  // The dialog, open or kept after a cancel, may hold the user's unsaved edits in the model:
  // what was found then waits for the user like several descriptions do.
  if (!lookup::TakesItself(result) || DiscInfoF != nullptr) {
    PendingDescriptions = result.found;
    if (DiscInfoF != nullptr && DiscInfoF->isVisible()) DiscInfoF->OfferFound(result.found);
    return;
  }
  TakeFoundDescription(result.found.front());
}

void TMainF::TakeFoundDescription(const lookup::FoundDescription& found) {
  lookup::ApplyFound(*CD, found);
  try {
    CD->SaveCatalogue();
  } catch (const std::exception& error) {
    // The description stays for this run; the dialog's OK saves it again.
    diag::Report(diag::Severity::Error, diag::Layer::Player,
                 std::string("disc lookup: ") + error.what());
  }
  PublishStatus();
  Status->AnnounceDisc();
  RefreshPlayList();
  FetchCover();
}

void TMainF::FetchCover() {
  if (CD) newDiscLookup_.FetchCover(*CD, [this] { PublishStatus(); });
}

}  // namespace sorvo::player
