// The disc information dialog's lookup in the online services: the button, the chooser of
// several matches and the one-line message when nothing is found.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <utility>

#include "diag/diagnostics.h"
#include "disc/cditems.h"
#include "disc/timetext.h"
#include "lookup/disclookup.h"
#include "ui/discinfo.h"
#include "ui/discinfocharset.h"
#include "ui/lookupchooser.h"

namespace sorvo::ui {

const QString TDiscInfoF::kFittedTip =
    QStringLiteral("Знаки, которых нет в кодировке Windows-1251, заменены похожими или знаком «?»");

namespace {

const QString kLookupCaption = QStringLiteral("Найти в сети");
const QString kSearchingCaption = QStringLiteral("Поиск…");

}  // namespace

bool TDiscInfoF::LookingUp() const {
  return lookup_ && lookup_->Running();
}

// Only stores the matches and points the user to the button, so nothing is filled in unasked. The
// next LookupBTNClick uses the stored list instead of going online. An empty list leaves the
// message as it was.
void TDiscInfoF::OfferFound(const std::vector<lookup::FoundDescription>& found) {
  offered_ = found;
  if (!offered_.empty()) {
    CDInfoTXT->setText(QStringLiteral("В сети найдено несколько описаний: выберите кнопкой «") +
                       kLookupCaption + QStringLiteral("»."));
  }
}

void TDiscInfoF::LookupBTNClick() {
  if (cd_ == nullptr || LookingUp()) return;
  if (!offered_.empty()) {
    lookup::LookupResult result;
    // Takes the list out of offered_, leaving it empty, so each offer is made once: if the user
    // cancels the chooser, the next click starts a fresh search.
    result.found = std::exchange(offered_, {});
    LookupDone(result);
    return;
  }
  const lookup::LookupToc toc = TocOf(*cd_);
  if (!lookup_) {
    QString error;
    // Created at the first search and kept for later ones. A failed creation leaves lookup_ null,
    // so the next click tries again.
    lookup_ = lookup::NewDiscLookup(lookup::DefaultLookupOptions(), error);
    if (!lookup_) {
      diag::Report(diag::Severity::Error, diag::Layer::Ui, "disc lookup: " + error.toStdString());
      CDInfoTXT->setText(QStringLiteral("Поиск в сети недоступен: служба поиска не установлена."));
      return;
    }
  }
  // The button stays disabled until LookupDone or AbandonLookup restores it.
  LookupBTN->setText(kSearchingCaption);
  LookupBTN->setEnabled(false);
  lookup_->Start(toc, [this](const lookup::LookupResult& result) { LookupDone(result); });
}

// Ends both paths, a finished search and a stored offer. The button is restored first, because the
// early returns below must also leave it usable.
void TDiscInfoF::LookupDone(const lookup::LookupResult& result) {
  LookupBTN->setText(kLookupCaption);
  LookupBTN->setEnabled(true);
  for (const lookup::LookupFailure& failure : result.failures) {
    diag::Report(diag::Severity::Warning, diag::Layer::Ui,
                 "disc lookup: " + failure.detail.toStdString());
  }
  if (cd_ == nullptr) return;
  if (result.found.empty()) {
    CDInfoTXT->setText(lookup::NothingFoundMessage(result));
    return;
  }
  const int chosen = result.found.size() == 1 ? 0 : ChooseFoundDescription(this, result.found);
  // The chooser runs its own event loop, in which cd_ can change, so it is tested again. A
  // cancelled chooser gives -1 and nothing is applied.
  if (chosen >= 0 && cd_ != nullptr) ApplyFound(result.found[static_cast<std::size_t>(chosen)]);
}

void TDiscInfoF::ApplyFound(const lookup::FoundDescription& found) {
  if (cd_ == nullptr) return;
  const auto fill = [this](QLineEdit* box, const QString& text) {
    // An empty field keeps what the box already holds.
    if (text.isEmpty()) return;
    const QString fitted = FitCp1251(text);
    box->setText(fitted);
    // Called for unchanged text too, which clears the tip left by an earlier lookup.
    MarkFitted(box, fitted != text);
  };
  fill(ArtistED, found.artist);
  fill(AlbumED, found.album);
  fill(YearED, found.year);
  fittedTitles_.clear();
  // Stops at the shortest of three lists: with 12 titles found, 10 tracks and 10 rows, only
  // indexes 0 to 9 are written.
  const int count = std::min<int>(static_cast<int>(found.titles.size()), cd_->Tracks.Count());
  for (int i = 0; i < count && i < TrackListLB->count(); ++i) {
    const QString& title = found.titles[static_cast<std::size_t>(i)];
    if (title.isEmpty()) continue;
    const QString fitted = FitCp1251(title);
    // Holds zero-based track indexes, while the row text below counts from one.
    if (fitted != title) fittedTitles_.insert(i);
    cd_->Tracks.Items(i).SetTitle(fitted);
    TrackListLB->item(i)->setText(disc::RowNumberText(i + 1) + fitted);
  }
  // Changing an item's text raises no click, so the handler is called directly.
  TrackListLBClick();
}

void TDiscInfoF::MarkFitted(QLineEdit* box, bool fitted) {
  box->setToolTip(fitted ? kFittedTip : QString());
}

// Rejecting an open chooser makes it return -1, so the LookupDone waiting on it applies nothing.
void TDiscInfoF::AbandonLookup() {
  // A chooser still open goes too.
  for (QDialog* child : findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) child->reject();
  if (!lookup_) return;
  lookup_->Abandon();
  LookupBTN->setText(kLookupCaption);
  LookupBTN->setEnabled(true);
}

// QDialog's accept and reject both come through here, so either way of closing drops the search
// first.
void TDiscInfoF::done(int result) {
  AbandonLookup();
  QDialog::done(result);
}

}  // namespace sorvo::ui
