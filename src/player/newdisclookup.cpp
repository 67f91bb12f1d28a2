// The lookup of new discs: when the user has asked for it, a disc that no catalogue file
// describes is looked up in the online services after it loads, on the service's own thread.
// One description found is taken and saved as if confirmed in the disc information dialog;
// several wait there for the user's choice. A failure is only a note in the diagnostics: nobody
// asked for this lookup at that moment, so no window interrupts the user.
#include <QFileInfo>
#include <exception>

#include "diag/diagnostics.h"
#include "player/mainf.h"
#include "ui/discinfo.h"
#include "ui/discinfocharset.h"
#include "ui/lookupchooser.h"

namespace sorvo::player {

namespace {

void Note(diag::Severity severity, const QString& text) {
  diag::Report(severity, diag::Layer::Player, "disc lookup: " + text.toStdString());
}

}  // namespace

void TMainF::LookUpNewDisc() {
  if (!LookUpNewDiscs || !CD || !CD->Loaded) return;
  // A disc the user has described (or ordered) keeps what the user made of it.
  if (QFileInfo(CD->CatalogueReadFileName()).isFile()) return;
  const lookup::LookupToc toc = ui::TocOf(*CD);
  if (!toc.IsValid()) return;
  if (!newDiscLookup_) {
    QString error;
    newDiscLookup_ = lookup::NewDiscLookup(lookup::DefaultLookupOptions(), error);
    if (!newDiscLookup_) {
      Note(diag::Severity::Error, error);
      return;
    }
  }
  const QString ident = CD->Ident;
  newDiscLookup_->Start(
      toc, [this, ident](const lookup::LookupResult& result) { NewDiscLookedUp(ident, result); });
}

bool TMainF::NewDiscLookupRunning() const {
  return newDiscLookup_ && newDiscLookup_->Running();
}

void TMainF::AbandonNewDiscLookup() {
  if (newDiscLookup_) newDiscLookup_->Abandon();
  PendingDescriptions.clear();
}

void TMainF::NewDiscLookedUp(const QString& ident, const lookup::LookupResult& result) {
  for (const lookup::LookupFailure& failure : result.failures) {
    Note(diag::Severity::Warning, failure.detail);
  }
  // Every change of the model abandons the lookup; the identity stops an answer that would
  // still come through from describing, or writing the file of, another disc.
  if (!CD || CD->Ident != ident) return;
  if (result.found.empty()) {
    if (result.failures.empty()) {
      Note(diag::Severity::Note, QStringLiteral("no description of disc %1 found").arg(ident));
    }
    return;
  }
  // The dialog, open or kept after a cancel, may hold the user's unsaved edits in the model:
  // what was found then waits for the user like several descriptions do.
  if (result.found.size() > 1 || DiscInfoF != nullptr) {
    PendingDescriptions = result.found;
    if (DiscInfoF != nullptr && DiscInfoF->isVisible()) DiscInfoF->OfferFound(result.found);
    return;
  }
  TakeFoundDescription(result.found.front());
}

void TMainF::TakeFoundDescription(const lookup::FoundDescription& found) {
  if (!found.artist.isEmpty()) CD->SetArtist(ui::FitCp1251(found.artist));
  if (!found.album.isEmpty()) CD->SetAlbum(ui::FitCp1251(found.album));
  if (!found.year.isEmpty()) CD->SetYear(found.year);
  const int count = std::min<int>(static_cast<int>(found.titles.size()), CD->Tracks.Count());
  for (int i = 0; i < count; ++i) {
    const QString& title = found.titles[static_cast<std::size_t>(i)];
    if (!title.isEmpty()) CD->Tracks.Items(i).SetTitle(ui::FitCp1251(title));
  }
  try {
    CD->SaveCatalogue();
  } catch (const std::exception& error) {
    // The description stays for this run; the dialog's OK saves it again.
    Note(diag::Severity::Error, QString::fromStdString(error.what()));
  }
  PublishStatus();
  Status->AnnounceDisc();
  RefreshPlayList();
}

}  // namespace sorvo::player
