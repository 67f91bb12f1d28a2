/*
 * Builds the dialog that edits a disc's texts and keeps its boxes and the disc model in step.
 * FormCreate copies the model into the boxes; from then on a change signal from a box sends its
 * text back, whether the user typed it or code set it. The two track boxes serve whichever row is
 * selected, so TrackListLBClick reloads them on each change of row and SelectedTrack decides which
 * track an edit reaches. After Detach the model pointer is null, and the handlers that use the
 * model return early.
 */
#include "ui/discinfo.h"
#include "ui/fonts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "disc/cditems.h"
#include "disc/timetext.h"
#include "help/help.h"
#include "lookup/discdescriber.h"
#include "platform/application.h"
#include "ui/discinfocharset.h"
#include "ui/picturebutton.h"
#include "ui/pictures.h"

namespace sorvo::ui {

namespace {

// The number counts from one, so callers pass the row plus one: row 0 gives "Дорожка №1".
QString DefaultTrackTitle(int number) {
  return QStringLiteral("Дорожка №") + QString::number(number);
}

QLabel* AddLabel(QWidget* parent, const QString& text, const QRect& place) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(place);
  return label;
}

// The validator is a child of the box and goes with it. It judges what the user enters; QLineEdit
// does not run it on setText, so texts filled in from the model pass unchecked.
QLineEdit* AddEdit(QWidget* parent, const QRect& place) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(place);
  edit->setValidator(new Cp1251Validator(edit));
  return edit;
}

QPushButton* AddButton(QWidget* parent, const QString& text, const QRect& place) {
  auto* button = new QPushButton(text, parent);
  button->setGeometry(place);
  return button;
}

// The bottom row's buttons: the program's own pictures, drawn when first shown.
QPushButton* AddPictureButton(QWidget* parent, DialogPictureId picture, const QString& text,
                              const QRect& place) {
  auto* button = new PictureButton(DialogPicture(picture), text, parent);
  button->setGeometry(place);
  return button;
}

}  // namespace

TDiscInfoF::TDiscInfoF(disc::TCD& cd, QWidget* parent)
    : QDialog(parent), cd_(&cd), describer_(std::make_unique<lookup::DiscDescriber>()) {
  // The controls must exist before FormCreate fills them. BuildControls runs once, while
  // FormCreate can run again to refill the same controls.
  BuildControls();
  FormCreate();
}

// Defined here because the header only declares DiscDescriber, and unique_ptr needs the complete
// type to delete it.
TDiscInfoF::~TDiscInfoF() = default;

void TDiscInfoF::BuildControls() {
  setWindowTitle(QStringLiteral("Описание диска"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFont(DialogFont());
  setFixedSize(399, 324);

  GroupBox1 = new QGroupBox(QStringLiteral("Сведения о диске"), this);
  GroupBox1->setGeometry(8, 4, 383, 128);
  ArtistED = AddEdit(GroupBox1, {92, 20, 281, 21});
  AddLabel(GroupBox1, QStringLiteral("Исполнитель"), {10, 22, 80, 16})->setBuddy(ArtistED);
  AlbumED = AddEdit(GroupBox1, {92, 46, 185, 21});
  AddLabel(GroupBox1, QStringLiteral("Альбом"), {10, 48, 80, 16})->setBuddy(AlbumED);
  YearED = AddEdit(GroupBox1, {317, 46, 56, 21});
  AddLabel(GroupBox1, QStringLiteral("Год"), {287, 48, 28, 16})->setBuddy(YearED);
  // The limit also cuts text set by code. A model year of "19991" fills the box as "1999", and the
  // change handler then stores that shorter text.
  YearED->setMaxLength(4);
  DiscCommentED = AddEdit(GroupBox1, {92, 72, 281, 21});
  AddLabel(GroupBox1, QStringLiteral("Комментарий"), {10, 74, 80, 16})->setBuddy(DiscCommentED);
  CDInfoTXT = AddLabel(GroupBox1, QString(), {10, 97, 196, 28});
  CDInfoTXT->setWordWrap(true);
  BuildCover();
  LookupBTN = AddButton(GroupBox1, QStringLiteral("Найти в сети"), {210, 99, 84, 23});
  Button1 = AddButton(GroupBox1, QStringLiteral("Сброс"), {298, 99, 75, 23});
  // Enter on these small buttons confirms the dialog with OK, the default button, as it does in
  // the edit boxes: focus left on "Сброс" by a lookup must not make Enter wipe what was found.
  LookupBTN->setAutoDefault(false);
  Button1->setAutoDefault(false);

  GroupBox3 = new QGroupBox(QStringLiteral("Композиции"), this);
  GroupBox3->setGeometry(8, 136, 383, 150);
  TrackListLB = new QListWidget(GroupBox3);
  TrackListLB->setGeometry(10, 20, 170, 120);
  TrackListLB->setSelectionMode(QAbstractItemView::SingleSelection);
  SongTitleED = AddEdit(GroupBox3, {190, 37, 183, 21});
  AddLabel(GroupBox3, QStringLiteral("Название"), {190, 20, 180, 16})->setBuddy(SongTitleED);
  SongCommentED = AddEdit(GroupBox3, {190, 80, 183, 21});
  AddLabel(GroupBox3, QStringLiteral("Комментарий"), {190, 63, 180, 16})->setBuddy(SongCommentED);
  SongLengthST = AddLabel(GroupBox3, QString(), {190, 117, 100, 16});
  Button2 = AddButton(GroupBox3, QStringLiteral("Сброс"), {298, 113, 75, 23});
  Button2->setToolTip(QStringLiteral("Стереть название песни и комментарий"));
  Button2->setAutoDefault(false);

  DeemphasisCB = new QCheckBox(QStringLiteral("Компенсировать предыскажения (де-эмфазис)"), this);
  DeemphasisCB->setGeometry(16, 290, 375, 20);
  // The check box shares its place with the bottom row (290 against 292), so it stays hidden until
  // FormCreate has decided whether to move the buttons down.
  DeemphasisCB->hide();

  BitBtn3 =
      AddPictureButton(this, DialogPictureId::Erase, QStringLiteral("Сброс"), {8, 292, 75, 25});
  BitBtn4 =
      AddPictureButton(this, DialogPictureId::Help, QStringLiteral("Справка"), {89, 292, 75, 25});
  BitBtn1 = AddPictureButton(this, DialogPictureId::Ok, QStringLiteral("OK"), {235, 292, 75, 25});
  BitBtn1->setDefault(true);
  BitBtn2 =
      AddPictureButton(this, DialogPictureId::Cancel, QStringLiteral("Отмена"), {316, 292, 75, 25});

  // Enter walks through the edit boxes: the disc's boxes, then the track list and the track's
  // two boxes. The reset buttons come after them, so that Enter never lands on one.
  QWidget* order[] = {ArtistED,     AlbumED,       YearED,    DiscCommentED, TrackListLB,
                      SongTitleED,  SongCommentED, LookupBTN, Button1,       Button2,
                      DeemphasisCB, BitBtn3,       BitBtn4,   BitBtn1,       BitBtn2};
  // Each call links one neighbouring pair, so the 15 controls take 14 calls. The event filter's
  // focusNextChild follows this same chain, so reordering the array also changes where Enter
  // leads.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  for (QLineEdit* box : {ArtistED, AlbumED, YearED, DiscCommentED, SongTitleED, SongCommentED}) {
    // The filter sees a key before the box does, which lets Enter be caught before it can reach
    // the dialog's default button.
    box->installEventFilter(this);
  }

  connect(ArtistED, &QLineEdit::textChanged, this, [this] { ArtistEDChange(); });
  connect(AlbumED, &QLineEdit::textChanged, this, [this] { AlbumEDChange(); });
  connect(YearED, &QLineEdit::textChanged, this, [this] { YearEDChange(); });
  connect(DiscCommentED, &QLineEdit::textChanged, this, [this] { DiscCommentEDChange(); });
  connect(SongTitleED, &QLineEdit::textChanged, this, [this] { SongTitleEDChange(); });
  connect(SongCommentED, &QLineEdit::textChanged, this, [this] { SongCommentEDChange(); });
  connect(TrackListLB, &QListWidget::currentRowChanged, this, [this] { TrackListLBClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(LookupBTN, &QPushButton::clicked, this, [this] { LookupBTNClick(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  // This runs for setChecked as well as for a click, which is why FormCreate blocks the box's
  // signals while filling it.
  connect(DeemphasisCB, &QCheckBox::toggled, this, [this](bool on) {
    if (cd_ != nullptr) cd_->Deemphasis = on;
  });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { Button5Click(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// The boxes keep their texts but no longer reach the model: SelectedTrack answers -1, and OK
// closes the dialog as a cancel.
void TDiscInfoF::Detach() {
  AbandonLookup();
  cd_ = nullptr;
}

void TDiscInfoF::FormCreate() {
  if (cd_ == nullptr) return;
  disc::TCD& cd = *cd_;
  ShowSummary();
  ShowCover();
  // The model's own texts, copied first: each box's change handler writes into the model.
  const QString artist = cd.Artist();
  const QString album = cd.Album();
  const QString year = cd.Year();
  const QString comment = cd.Comment();
  ArtistED->setText(artist);
  AlbumED->setText(album);
  YearED->setText(year);
  DiscCommentED->setText(comment);
  // A long text shows its start, not the end where filling leaves the cursor.
  for (QLineEdit* box : {ArtistED, AlbumED, YearED, DiscCommentED}) box->setCursorPosition(0);

  // The dialog grows by the check box's row only for a disc that has marked tracks.
  const bool marked = cd.PreEmphasisTracks > 0;
  {
    const QSignalBlocker quiet(DeemphasisCB);
    DeemphasisCB->setChecked(cd.Deemphasis);
  }
  DeemphasisCB->setToolTip(
      QStringLiteral("Дорожек, записанных с предыскажениями: %1. Снимите флажок, если диск "
                     "отмечен ошибочно и звучит глухо.")
          .arg(cd.PreEmphasisTracks));
  DeemphasisCB->setVisible(marked);
  // With marked tracks the buttons move 24 pixels down to 316 and the dialog becomes 348 high;
  // otherwise 292 gives back the 324 set in BuildControls. Both are set every time, so a refill
  // can go either way.
  const int bottom = marked ? 316 : 292;
  for (QPushButton* button : {BitBtn3, BitBtn4, BitBtn1, BitBtn2})
    button->move(button->x(), bottom);
  setFixedSize(399, bottom + 32);

  {
    // Clearing and selecting would each report a row change and load the track boxes from a
    // half-built list. The single TrackListLBClick after this block does that work once.
    const QSignalBlocker quiet(TrackListLB);
    TrackListLB->clear();
    // The smaller count wins, so every row has a track behind it: a TrackCount of 12 with 10
    // entries gives 10 rows.
    const int count = std::min<int>(cd.TrackCount, cd.Tracks.Count());
    for (int i = 0; i < count; ++i) {
      TrackListLB->addItem(disc::RowNumberText(i + 1) + cd.Tracks.Items(i).Title());
    }
    if (count > 0) TrackListLB->setCurrentRow(0);
  }
  TrackListLBClick();
}

QString TDiscInfoF::SummaryText() const {
  if (cd_ == nullptr) return {};
  // "дорожек" whatever the count.
  return QString::number(cd_->TrackCount) + QStringLiteral(" дорожек. Общее время звучания ") +
         disc::MsToText(cd_->Length) + QStringLiteral(" мин:сек.");
}

// A row number is also the track's index, because the list is filled in track order. A result of 0
// or more also proves that the model is attached, and callers use cd_ without testing it on that
// ground.
int TDiscInfoF::SelectedTrack() const {
  if (cd_ == nullptr) return -1;
  const int row = TrackListLB->currentRow();
  if (row < 0 || row >= cd_->Tracks.Count()) return -1;
  return row;
}

void TDiscInfoF::TrackListLBClick() {
  const int i = SelectedTrack();
  if (i < 0) {
    // Emptying the boxes is not an edit, so their change handlers stay quiet.
    const QSignalBlocker quietTitle(SongTitleED);
    const QSignalBlocker quietComment(SongCommentED);
    SongTitleED->clear();
    SongCommentED->clear();
    SongLengthST->clear();
    return;
  }
  disc::TCDTrack& track = cd_->Tracks.Items(i);
  const QString title = track.Title();
  const QString comment = track.Comment();
  // The new row is already current when this fires SongTitleEDChange, so the text is written back
  // to the track it came from and not to the one just left.
  SongTitleED->setText(title);
  // One box shows every track's title, so the mark has to be set or removed at each change of row.
  MarkFitted(SongTitleED, fittedTitles_.contains(i));
  SongCommentED->setText(comment);
  SongTitleED->setCursorPosition(0);
  SongCommentED->setCursorPosition(0);
  SongLengthST->setText(disc::MsToText(track.Length()));
}

void TDiscInfoF::ArtistEDChange() {
  if (cd_ != nullptr) cd_->SetArtist(ArtistED->text());
}

void TDiscInfoF::AlbumEDChange() {
  if (cd_ != nullptr) cd_->SetAlbum(AlbumED->text());
}

void TDiscInfoF::YearEDChange() {
  if (cd_ != nullptr) cd_->SetYear(YearED->text());
}

void TDiscInfoF::DiscCommentEDChange() {
  if (cd_ != nullptr) cd_->SetComment(DiscCommentED->text());
}

void TDiscInfoF::SongTitleEDChange() {
  const int i = SelectedTrack();
  if (i < 0) return;
  cd_->Tracks.Items(i).SetTitle(SongTitleED->text());
  // The index comes from the list's current row, so the item exists.
  TrackListLB->item(i)->setText(disc::RowNumberText(i + 1) + SongTitleED->text());
}

void TDiscInfoF::SongCommentEDChange() {
  const int i = SelectedTrack();
  if (i < 0) return;
  cd_->Tracks.Items(i).SetComment(SongCommentED->text());
}

// Clearing the boxes is enough, since their change handlers empty the model's texts. The tracks
// are left alone.
void TDiscInfoF::Button1Click() {
  for (QLineEdit* box : {ArtistED, AlbumED, YearED, DiscCommentED}) box->clear();
}

void TDiscInfoF::Button2Click() {
  const int i = SelectedTrack();
  if (i < 0) return;
  disc::TCDTrack& track = cd_->Tracks.Items(i);
  // The model is changed first because TrackListLBClick reloads the boxes from it.
  track.SetTitle(DefaultTrackTitle(i + 1));
  track.SetComment(QString());
  TrackListLBClick();
  // The row follows the title also when the box already showed the default one.
  TrackListLB->item(i)->setText(disc::RowNumberText(i + 1) + track.Title());
}

// Resets the model directly, since the boxes reach only the selected track, then refills
// everything. The selection returns to the first track; the de-emphasis choice is kept.
void TDiscInfoF::Button5Click() {
  if (cd_ == nullptr) return;
  cd_->SetAlbum(QString());
  cd_->SetArtist(QString());
  cd_->SetYear(QString());
  cd_->SetComment(QString());
  for (int i = 0; i < cd_->Tracks.Count(); ++i) {
    cd_->Tracks.Items(i).SetTitle(DefaultTrackTitle(i + 1));
    cd_->Tracks.Items(i).SetComment(QString());
  }
  FormCreate();
}

void TDiscInfoF::BitBtn4Click() {
  help::ShowHelpTopic(5);
}

void TDiscInfoF::BitBtn1Click() {
  if (cd_ == nullptr) {
    reject();
    return;
  }
  try {
    // An empty std::function throws when called, hence the test. Either catch returns before
    // accept, so the dialog closes as confirmed only after the callback has returned normally.
    if (OnConfirm) OnConfirm();
  } catch (const std::exception& error) {
    platform::HandleException(error);
    return;
  } catch (...) {
    platform::ShowErrorMessage(QStringLiteral("Неизвестная ошибка"));
    return;
  }
  accept();
}

void TDiscInfoF::NextTrackInto(QLineEdit* box) {
  const int count = TrackListLB->count();
  if (count == 0 || cd_ == nullptr) return;
  // Wraps at the end: with 10 rows, row 9 gives 10 % 10 = 0. With nothing selected, -1 + 1 gives
  // the first row. The test for an empty list above also prevents a division by zero.
  const int next = (TrackListLB->currentRow() + 1) % count;
  {
    // With a single track the row does not change and no signal would come, so the boxes are
    // reloaded by the explicit call, which then runs exactly once in every case.
    const QSignalBlocker quiet(TrackListLB);
    TrackListLB->setCurrentRow(next);
  }
  TrackListLBClick();
  box->setFocus();
  // Selecting comes last because TrackListLBClick sets the cursor position, which drops a
  // selection.
  box->selectAll();
}

bool TDiscInfoF::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Qt reports the main key as Return and the keypad's as Enter.
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
    return QDialog::eventFilter(watched, event);
  // Enter belongs to the edit box and never closes the dialog.
  if (watched == SongTitleED) {
    NextTrackInto(SongTitleED);
  } else if (watched == SongCommentED) {
    NextTrackInto(SongCommentED);
  } else {
    // The four disc boxes step along the tab order; from the disc's comment the focus goes to the
    // track list.
    focusNextChild();
  }
  // Returning true ends the event here, so neither the box nor the dialog sees the key.
  return true;
}

}  // namespace sorvo::ui
