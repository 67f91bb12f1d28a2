// The disc information dialog's lookup in the online services: the button, the chooser of
// several matches and the one-line message when nothing is found.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <utility>

#include "disc/cditems.h"
#include "disc/timetext.h"
#include "lookup/discdescriber.h"
#include "ui/discinfo.h"
#include "ui/lookupchooser.h"

namespace sorvo::ui {

const QString TDiscInfoF::kFittedTip =
    QStringLiteral("Знаки, которых нет в кодировке Windows-1251, заменены похожими или знаком «?»");

namespace {

const QString kLookupCaption = QStringLiteral("Найти в сети");
const QString kSearchingCaption = QStringLiteral("Поиск…");

}  // namespace

bool TDiscInfoF::LookingUp() const {
  return describer_->Running();
}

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
    result.found = std::exchange(offered_, {});
    LookupDone(result);
    return;
  }
  bool unavailable = false;
  const bool started = describer_->Start(
      *cd_, [this](const lookup::LookupResult& result) { LookupDone(result); }, &unavailable);
  if (!started) {
    CDInfoTXT->setText(
        unavailable ? QStringLiteral("Поиск в сети недоступен: служба поиска не установлена.")
                    : lookup::NothingFoundMessage({}));
    return;
  }
  LookupBTN->setText(kSearchingCaption);
  LookupBTN->setEnabled(false);
}

void TDiscInfoF::LookupDone(const lookup::LookupResult& result) {
  LookupBTN->setText(kLookupCaption);
  LookupBTN->setEnabled(true);
  if (cd_ == nullptr) return;
  if (result.found.empty()) {
    CDInfoTXT->setText(lookup::NothingFoundMessage(result));
    return;
  }
  const int chosen = lookup::TakesItself(result) ? 0 : ChooseFoundDescription(this, result.found);
  if (chosen >= 0 && cd_ != nullptr) ApplyFound(result.found[static_cast<std::size_t>(chosen)]);
}

void TDiscInfoF::ApplyFound(const lookup::FoundDescription& found) {
  if (cd_ == nullptr) return;
  const lookup::FittedTexts fitted = lookup::ApplyFound(*cd_, found);
  // The boxes show the model's texts as typed ones would be; their handlers write the same back.
  const QString artist = cd_->Artist();
  const QString album = cd_->Album();
  const QString year = cd_->Year();
  ArtistED->setText(artist);
  AlbumED->setText(album);
  YearED->setText(year);
  MarkFitted(ArtistED, fitted.artist);
  MarkFitted(AlbumED, fitted.album);
  // A long text shows its start, as one loaded from the catalogue does.
  for (QLineEdit* box : {ArtistED, AlbumED, YearED}) box->setCursorPosition(0);
  fittedTitles_ = fitted.titles;
  const int count = std::min<int>(cd_->Tracks.Count(), TrackListLB->count());
  for (int i = 0; i < count; ++i)
    TrackListLB->item(i)->setText(disc::RowNumberText(i + 1) + cd_->Tracks.Items(i).Title());
  TrackListLBClick();
}

void TDiscInfoF::MarkFitted(QLineEdit* box, bool fitted) {
  box->setToolTip(fitted ? kFittedTip : QString());
}

void TDiscInfoF::AbandonLookup() {
  // A chooser still open goes too.
  for (QDialog* child : findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) child->reject();
  describer_->Abandon();
  LookupBTN->setText(kLookupCaption);
  LookupBTN->setEnabled(true);
}

void TDiscInfoF::done(int result) {
  AbandonLookup();
  QDialog::done(result);
}

}  // namespace sorvo::ui
