// The disc information dialog's lookup in the online services: the button, the chooser of
// several matches and the one-line message when nothing is found.
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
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

// The text as the label's lines hold it: words that do not fit end in "…".
QString FitLines(const QLabel& label, const QString& text) {
  const QFontMetrics metrics(label.font());
  const auto fits = [&](const QString& candidate) {
    return metrics.boundingRect(QRect(0, 0, label.width(), 10000), Qt::TextWordWrap, candidate)
               .height() <= label.height();
  };
  if (fits(text)) return text;
  QStringList words = text.split(u' ');
  while (words.size() > 1) {
    words.removeLast();
    const QString shorter = words.join(u' ') + QStringLiteral("…");
    if (fits(shorter)) return shorter;
  }
  return text;
}

}  // namespace

void TDiscInfoF::ShowSummary() {
  if (messageTimer_ != nullptr) messageTimer_->stop();
  CDInfoTXT->setText(SummaryText());
  CDInfoTXT->setToolTip(QString());
}

void TDiscInfoF::ShowLookupMessage(const QString& text) {
  CDInfoTXT->setText(FitLines(*CDInfoTXT, text));
  CDInfoTXT->setToolTip(text);
  if (messageTimer_ == nullptr) {
    messageTimer_ = new QTimer(this);
    messageTimer_->setSingleShot(true);
    connect(messageTimer_, &QTimer::timeout, this, [this] { ShowSummary(); });
  }
  messageTimer_->start(lookupMessageMs);
}

bool TDiscInfoF::LookingUp() const {
  return describer_->Running();
}

// Only stores the matches and points the user to the button, so nothing is filled in unasked. The
// next LookupBTNClick uses the stored list instead of going online. An empty list leaves the
// message as it was.
void TDiscInfoF::OfferFound(const std::vector<lookup::FoundDescription>& found) {
  offered_ = found;
  // The offer stands until it is taken.
  if (!offered_.empty()) {
    CDInfoTXT->setText(QStringLiteral("В сети найдено несколько описаний: выберите кнопкой «") +
                       kLookupCaption + QStringLiteral("»."));
  }
}

void TDiscInfoF::LookupBTNClick() {
  if (cd_ == nullptr || LookingUp()) return;
  ShowSummary();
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
    ShowLookupMessage(unavailable
                          ? QStringLiteral("Поиск в сети недоступен: служба поиска не установлена.")
                          : lookup::NothingFoundMessage({}));
    return;
  }
  focusBeforeLookup_ = focusWidget();
  LookupBTN->setText(kSearchingCaption);
  LookupBTN->setEnabled(false);
}

void TDiscInfoF::LookupEnded() {
  LookupBTN->setText(kLookupCaption);
  LookupBTN->setEnabled(true);
  // Back where it was, unless the user has put it elsewhere than where the disabled button
  // sent it.
  const QPointer<QWidget> before = std::exchange(focusBeforeLookup_, nullptr);
  if (before && before->isEnabled() &&
      (focusWidget() == nullptr || focusWidget() == Button1 || focusWidget() == before)) {
    before->setFocus(Qt::OtherFocusReason);
  }
}

void TDiscInfoF::LookupDone(const lookup::LookupResult& result) {
  LookupEnded();
  if (cd_ == nullptr) return;
  if (result.found.empty()) {
    ShowLookupMessage(lookup::NothingFoundMessage(result));
    return;
  }
  std::vector<lookup::FoundDescription> found = result.found;
  lookup::OrderForChoice(found, *cd_);
  const int chosen = lookup::TakesItself(result) ? 0 : ChooseFoundDescription(this, found);
  if (chosen >= 0 && cd_ != nullptr) ApplyFound(found[static_cast<std::size_t>(chosen)]);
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
  ShowCover();
  describer_->FetchCover(*cd_, [this] { ShowCover(); });
}

void TDiscInfoF::MarkFitted(QLineEdit* box, bool fitted) {
  box->setToolTip(fitted ? kFittedTip : QString());
}

void TDiscInfoF::AbandonLookup() {
  // A chooser still open goes too.
  for (QDialog* child : findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) child->reject();
  describer_->Abandon();
  LookupEnded();
}

// QDialog's accept and reject both come through here, so either way of closing drops the search
// first.
void TDiscInfoF::done(int result) {
  AbandonLookup();
  QDialog::done(result);
}

}  // namespace sorvo::ui
