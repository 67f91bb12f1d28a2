// The disc information dialog on its own: what it shows, how typing reaches the disc model, the
// Enter key, the year box, the three resets and the characters the catalogue cannot store.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QToolTip>
#include <QUrl>
#include <QtTest/QTest>

#include "dialogtyping.h"
#include "disc/discfixture.h"
#include "ui/discinfo.h"

using namespace sorvo;

namespace {

// Checks one dialog through a disc model that the fixture owns. SetUp fills cd, a test may change
// it further, and Open then builds the dialog over that same object, so what a test types or
// clicks can be read back from cd while the dialog is still open. Keys, clicks and pastes go
// through Qt's events, which is why Open waits for an active window. The second fixture, near the
// end, works the same way on a disc from the catalogue and sends drop events to give it a cover.
class DiscInfoTest : public test::DiscFixture {
 protected:
  // A disc of 12 tracks of 3:55 each, the last one 3:08, described a little.
  void SetUp() override {
    DiscFixture::SetUp();
    // 235000 ms is 3:55 and 188000 ms is 3:08. The twelve tracks add up to 46:13, while Length is
    // set below to 47:13, so a summary that added up the rows instead of reading Length would show
    // the wrong minute.
    std::vector<std::uint32_t> lengths(11, 235000);
    lengths.push_back(188000);
    InsertDisc(drives::VirtualDisc::Audio(lengths));
    // Comes before the assignments below, so that nothing read from the disc can replace the
    // length and texts the tests expect.
    cd.ReadTOC(deviceId);
    cd.Length = (47 * 60 + 13) * 1000;
    cd.SetArtist(QStringLiteral("Кино"));
    // Items counts from 0, so 0 and 11 are tracks 1 and 12. The ten between keep their default
    // titles, which several tests compare with.
    cd.Tracks.Items(0).SetTitle(QStringLiteral("Группа крови"));
    cd.Tracks.Items(0).SetComment(QStringLiteral("1988"));
    cd.Tracks.Items(11).SetTitle(QStringLiteral("Спокойная ночь"));
  }

  // The dialog shown and active, so that focus and keys behave as for a user.
  std::unique_ptr<ui::TDiscInfoF> Open() {
    auto dialog = std::make_unique<ui::TDiscInfoF>(cd);
    dialog->show();
    dialog->activateWindow();
    // An EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one. If activation fails, the test is marked failed but still runs on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    return dialog;
  }

  static QStringList Rows(const ui::TDiscInfoF& dialog) {
    QStringList rows;
    for (int i = 0; i < dialog.TrackListLB->count(); ++i)
      rows << dialog.TrackListLB->item(i)->text();
    return rows;
  }

  // Selecting everything makes the first accepted character replace the old text. The text goes in
  // as key presses rather than by setText, so the box's limits and its handling of edits take
  // part. An empty text sends no key and leaves the old content in place.
  static void Retype(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    test::TypeText(box, text);
  }

  // Outlives the dialogs, which are locals of the test bodies and keep working on this object.
  disc::TCD cd;
};

TEST_F(DiscInfoTest, ShowsTheSummaryTheDiscTextsAndOneRowPerTrackInDiscOrder) {
  cd.Order = {12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};  // the play order does not matter here
  cd.SetYear(QStringLiteral("1988"));
  const auto dialog = Open();
  EXPECT_EQ(QStringLiteral("Описание диска"), dialog->windowTitle());
  EXPECT_EQ(QSize(399, 324), dialog->size());
  EXPECT_EQ(QStringLiteral("12 дорожек. Общее время звучания 47:13 мин:сек."),
            dialog->CDInfoTXT->text());
  EXPECT_EQ(QStringLiteral("Кино"), dialog->ArtistED->text());
  // SetUp gives no album, so this is the name a newly read disc carries; the resets leave an empty
  // text instead.
  EXPECT_EQ(QStringLiteral("Неизвестный альбом"), dialog->AlbumED->text());
  EXPECT_EQ(QStringLiteral("1988"), dialog->YearED->text());
  EXPECT_EQ(QString(), dialog->DiscCommentED->text());

  const QStringList rows = Rows(*dialog);
  ASSERT_EQ(12, rows.size());
  EXPECT_EQ(QStringLiteral("01. Группа крови"), rows[0]);
  EXPECT_EQ(QStringLiteral("09. Дорожка №9"), rows[8]);
  EXPECT_EQ(QStringLiteral("10. Дорожка №10"), rows[9]);
  EXPECT_EQ(QStringLiteral("12. Спокойная ночь"), rows[11]);

  // The first track is shown; another row shows its own track and length.
  EXPECT_EQ(0, dialog->TrackListLB->currentRow());
  EXPECT_EQ(QStringLiteral("Группа крови"), dialog->SongTitleED->text());
  EXPECT_EQ(QStringLiteral("1988"), dialog->SongCommentED->text());
  EXPECT_EQ(QStringLiteral("3:55"), dialog->SongLengthST->text());
  // Changing the row from code is enough to refill the boxes, no click needed. Track 12 has no
  // comment, so the first track's "1988" must disappear.
  dialog->TrackListLB->setCurrentRow(11);
  EXPECT_EQ(QStringLiteral("Спокойная ночь"), dialog->SongTitleED->text());
  EXPECT_EQ(QString(), dialog->SongCommentED->text());
  EXPECT_EQ(QStringLiteral("3:08"), dialog->SongLengthST->text());
}

TEST_F(DiscInfoTest, ADiscWithMarkedTracksGetsTheDeemphasisSwitchBelowItsTracks) {
  // Without marked tracks there is nothing to switch: the dialog keeps its size.
  {
    // The block destroys this dialog before the model changes; the next one is built from the new
    // values.
    const auto dialog = Open();
    EXPECT_FALSE(dialog->DeemphasisCB->isVisible());
    EXPECT_EQ(QSize(399, 324), dialog->size());
  }
  cd.PreEmphasisTracks = 2;
  cd.Deemphasis = false;
  const auto dialog = Open();
  ASSERT_TRUE(dialog->DeemphasisCB->isVisible());
  EXPECT_FALSE(dialog->DeemphasisCB->isChecked());
  EXPECT_TRUE(dialog->DeemphasisCB->toolTip().contains(QStringLiteral(": 2.")));
  // Its row lies between the tracks and the buttons, which move down by it.
  EXPECT_GE(dialog->DeemphasisCB->y(), dialog->GroupBox3->geometry().bottom());
  EXPECT_GE(dialog->BitBtn1->y(), dialog->DeemphasisCB->geometry().bottom());
  // bottom() is the last pixel row inside the button, so a height of bottom + 8 leaves 7 free rows
  // beneath it.
  EXPECT_EQ(dialog->height(), dialog->BitBtn1->geometry().bottom() + 8);
  // The switch writes to the model at once, by mouse and by keyboard alike, without waiting for
  // the dialog to close.
  QTest::mouseClick(dialog->DeemphasisCB, Qt::LeftButton);
  EXPECT_TRUE(cd.Deemphasis);
  QTest::keyClick(dialog->DeemphasisCB, Qt::Key_Space);
  EXPECT_FALSE(cd.Deemphasis);
}

TEST_F(DiscInfoTest, TypingGoesIntoTheModelAndTheTitleRenamesItsRow) {
  const auto dialog = Open();
  Retype(dialog->ArtistED, QStringLiteral("Аквариум"));
  Retype(dialog->AlbumED, QStringLiteral("Радио Африка"));
  Retype(dialog->DiscCommentED, QStringLiteral("Переиздание"));
  EXPECT_EQ(QStringLiteral("Аквариум"), cd.Artist());
  EXPECT_EQ(QStringLiteral("Радио Африка"), cd.Album());
  EXPECT_EQ(QStringLiteral("Переиздание"), cd.Comment());

  dialog->TrackListLB->setCurrentRow(2);
  Retype(dialog->SongTitleED, QStringLiteral("Рок-н-ролл"));
  EXPECT_EQ(QStringLiteral("03. Рок-н-ролл"), dialog->TrackListLB->item(2)->text());
  // After Retype the cursor stands at the end, so Backspace takes the last letter. The row must
  // follow a deletion as well as an insertion, and keep its "03. " prefix.
  QTest::keyClick(dialog->SongTitleED, Qt::Key_Backspace);
  EXPECT_EQ(QStringLiteral("03. Рок-н-рол"), dialog->TrackListLB->item(2)->text());
  EXPECT_EQ(QStringLiteral("Рок-н-рол"), cd.Tracks.Items(2).Title());
  Retype(dialog->SongCommentED, QStringLiteral("живьём"));
  EXPECT_EQ(QStringLiteral("живьём"), cd.Tracks.Items(2).Comment());
  // Nothing else moved.
  EXPECT_EQ(QStringLiteral("Группа крови"), cd.Tracks.Items(0).Title());
  EXPECT_EQ(QStringLiteral("Дорожка №2"), cd.Tracks.Items(1).Title());
}

TEST_F(DiscInfoTest, EnterWalksThroughTheBoxesAndWrapsFromTheLastTrackToTheFirst) {
  const auto dialog = Open();
  dialog->ArtistED->setFocus();
  for (QWidget* next :
       {static_cast<QWidget*>(dialog->AlbumED), static_cast<QWidget*>(dialog->YearED),
        static_cast<QWidget*>(dialog->DiscCommentED)}) {
    // The key goes to whichever box has the focus now, so the loop follows the chain from artist
    // to album, year and comment; one wrong step also misplaces those after it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(next, QApplication::focusWidget());
  }

  dialog->TrackListLB->setCurrentRow(10);
  dialog->SongTitleED->setFocus();
  QTest::keyClick(dialog->SongTitleED, Qt::Key_Return);
  EXPECT_EQ(11, dialog->TrackListLB->currentRow());
  // The keypad's Enter must act like Return. Row 10 went to 11 above, and from 11, the last of
  // twelve rows, the next is 0.
  QTest::keyClick(dialog->SongTitleED, Qt::Key_Enter);
  EXPECT_EQ(0, dialog->TrackListLB->currentRow()) << "after the last track, the first";
  EXPECT_EQ(dialog->SongTitleED, QApplication::focusWidget());
  EXPECT_EQ(QStringLiteral("Группа крови"), dialog->SongTitleED->selectedText());
  // Typing now replaces the selected title.
  test::TypeText(dialog->SongTitleED, QStringLiteral("Звезда"));
  EXPECT_EQ(QStringLiteral("Звезда"), cd.Tracks.Items(0).Title());

  dialog->SongCommentED->setFocus();
  QTest::keyClick(dialog->SongCommentED, Qt::Key_Return);
  EXPECT_EQ(1, dialog->TrackListLB->currentRow());
  EXPECT_EQ(dialog->SongCommentED, QApplication::focusWidget());
  EXPECT_TRUE(dialog->isVisible()) << "Enter in a box never closes the dialog";
  // Rejected is also the result of a dialog nobody has closed; together with the visibility check
  // it shows that Enter did not accept.
  EXPECT_EQ(QDialog::Rejected, dialog->result());
}

TEST_F(DiscInfoTest, LongTextsShowTheirStart) {
  const QString longText = QStringLiteral("Первый диск: музыка синтезирована ") + QString(80, u'ж');
  cd.SetComment(longText);
  cd.SetArtist(longText);
  cd.Tracks.Items(0).SetTitle(longText);
  cd.Tracks.Items(1).SetComment(longText);
  const auto dialog = Open();
  for (QLineEdit* box : {dialog->ArtistED, dialog->DiscCommentED, dialog->SongTitleED}) {
    // QLineEdit's setText leaves the cursor at the end, which scrolls a long text to its tail.
    // Position 0 means the dialog moved it back after filling the box.
    EXPECT_EQ(0, box->cursorPosition()) << box->text().toStdString();
  }
  dialog->TrackListLB->setCurrentRow(1);
  // Runs the click handler on top of the row change, since both may fill the boxes and neither may
  // leave the cursor at the end.
  dialog->TrackListLBClick();
  EXPECT_EQ(0, dialog->SongCommentED->cursorPosition());
}

TEST_F(DiscInfoTest, TheYearBoxTakesAtMostFourCharacters) {
  const auto dialog = Open();
  Retype(dialog->YearED, QStringLiteral("19999"));
  // The fifth character is dropped and the first four stay: "19999" gives "1999", in the box and
  // in the model.
  EXPECT_EQ(QStringLiteral("1999"), dialog->YearED->text());
  EXPECT_EQ(QStringLiteral("1999"), cd.Year());
  Retype(dialog->YearED, QStringLiteral("87"));
  EXPECT_EQ(QStringLiteral("87"), cd.Year()) << "stored as typed";
}

TEST_F(DiscInfoTest, TheThreeResets) {
  cd.SetAlbum(QStringLiteral("Звезда по имени Солнце"));
  cd.SetYear(QStringLiteral("1989"));
  cd.SetComment(QStringLiteral("Винил"));
  cd.Tracks.Items(1).SetTitle(QStringLiteral("Закрой за мной дверь"));
  cd.Tracks.Items(1).SetComment(QStringLiteral("дубль 2"));
  const auto dialog = Open();

  // The track reset: only the selected track, back to its default title and no comment.
  dialog->TrackListLB->setCurrentRow(1);
  dialog->Button2->click();
  EXPECT_EQ(QStringLiteral("Дорожка №2"), cd.Tracks.Items(1).Title());
  EXPECT_EQ(QString(), cd.Tracks.Items(1).Comment());
  EXPECT_EQ(QStringLiteral("02. Дорожка №2"), dialog->TrackListLB->item(1)->text());
  EXPECT_EQ(QStringLiteral("Дорожка №2"), dialog->SongTitleED->text());
  EXPECT_EQ(QStringLiteral("Группа крови"), cd.Tracks.Items(0).Title());
  EXPECT_EQ(QStringLiteral("1988"), cd.Tracks.Items(0).Comment());
  EXPECT_EQ(QStringLiteral("Кино"), cd.Artist());

  // The disc reset: the four disc texts empty, the tracks as they were.
  dialog->Button1->click();
  EXPECT_EQ(QString(), cd.Artist());
  EXPECT_EQ(QString(), cd.Album());
  EXPECT_EQ(QString(), cd.Year());
  EXPECT_EQ(QString(), cd.Comment());
  EXPECT_EQ(QStringLiteral("Группа крови"), cd.Tracks.Items(0).Title());

  // The whole reset: empty texts (not the defaults of a new disc), every track by its number.
  Retype(dialog->ArtistED, QStringLiteral("Кино"));
  Retype(dialog->AlbumED, QStringLiteral("Альбом"));
  // Moves off the first row, so that row 0 at the end shows that the reset selected it.
  dialog->TrackListLB->setCurrentRow(5);
  dialog->BitBtn3->click();
  EXPECT_EQ(QString(), cd.Artist());
  EXPECT_EQ(QString(), cd.Album());
  EXPECT_EQ(QString(), dialog->ArtistED->text());
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(QStringLiteral("Дорожка №") + QString::number(i + 1), cd.Tracks.Items(i).Title());
    EXPECT_EQ(QString(), cd.Tracks.Items(i).Comment());
  }
  EXPECT_EQ(QStringLiteral("01. Дорожка №1"), dialog->TrackListLB->item(0)->text());
  EXPECT_EQ(0, dialog->TrackListLB->currentRow());
}

TEST_F(DiscInfoTest, TheBoxesRefuseWhatTheCatalogueCannotStoreAndKeepTheRest) {
  const auto dialog = Open();
  struct Case {
    const char* input;
    const char* kept;
  };
  // Cyrillic, the number sign, the euro sign and the guillemets are in the code page; Latin
  // letters with accents, the note sign and emoji (a surrogate pair) are not.
  const Case cases[] = {
      {"Ünïcødé ♪", "ncd "},
      {"«Ёлка» №5 € 🎵!", "«Ёлка» №5 € !"},
      {"Chữ Việt", "Ch Vit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Retype(dialog->SongTitleED, QString::fromUtf8(c.input));
    EXPECT_EQ(QString::fromUtf8(c.kept), dialog->SongTitleED->text()) << "typed";
    // The last refused character typed is named at the box.
    const QString tip = QToolTip::text();
    // Two of the inputs go on with an accepted character after the last refused one ("!" and "t"),
    // so the tip has to survive further typing.
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(tip.endsWith(QStringLiteral(" не входит в кодировку Windows-1251")))
        << tip.toStdString();
    QToolTip::hideText();
    EXPECT_EQ(QString::fromUtf8(c.kept), cd.Tracks.Items(0).Title());

    // The paste lands between two letters, so text lost or moved on either side would show. The
    // first case must give "ancd b".
    dialog->ArtistED->setText(QStringLiteral("ab"));
    dialog->ArtistED->setFocus();
    dialog->ArtistED->setCursorPosition(1);
    QApplication::clipboard()->setText(QString::fromUtf8(c.input));
    dialog->ArtistED->paste();
    EXPECT_EQ(QStringLiteral("a") + QString::fromUtf8(c.kept) + QStringLiteral("b"),
              dialog->ArtistED->text())
        << "pasted";
    // Counts the characters kept, not those pasted: the first case pastes 9 and keeps 4, so the
    // cursor goes from 1 to 5.
    EXPECT_EQ(1 + QString::fromUtf8(c.kept).size(), dialog->ArtistED->cursorPosition())
        << "the cursor stands after the pasted text";
    EXPECT_EQ(dialog->ArtistED->text(), cd.Artist());
  }
}

TEST_F(DiscInfoTest, ARefusedCharacterIsNamedInATipAtTheBox) {
  const auto dialog = Open();
  // Tips belong to the whole application, so one left by an earlier test is dismissed before
  // checking that accepted letters raise none.
  QToolTip::hideText();
  Retype(dialog->ArtistED, QStringLiteral("Алиса"));
  EXPECT_FALSE(QToolTip::isVisible()) << "nothing refused, nothing said";

  dialog->ArtistED->setFocus();
  test::TypeText(dialog->ArtistED, QStringLiteral("é"));
  EXPECT_EQ(QStringLiteral("Алиса"), dialog->ArtistED->text());
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QStringLiteral("Символ «é» не входит в кодировку Windows-1251"), QToolTip::text());

  // A paste of several names each refused character once.
  QApplication::clipboard()->setText(QStringLiteral("ŞŞ♪"));
  dialog->ArtistED->paste();
  // Three characters are pasted but two differ, so two are named, in order of appearance, and the
  // sentence turns plural.
  EXPECT_EQ(QStringLiteral("Символы «Ş», «♪» не входят в кодировку Windows-1251"),
            QToolTip::text());
  QToolTip::hideText();
}

TEST_F(DiscInfoTest, ADetachedDialogNoLongerWritesIntoTheModel) {
  const auto dialog = Open();
  dialog->Detach();
  Retype(dialog->ArtistED, QStringLiteral("Чужой"));
  Retype(dialog->SongTitleED, QStringLiteral("Чужая"));
  // On an attached dialog these two buttons would wipe the artist, the titles and the comments, so
  // the SetUp values below show that buttons are cut off as well as typing.
  dialog->BitBtn3->click();
  dialog->Button2->click();
  EXPECT_EQ(QStringLiteral("Кино"), cd.Artist());
  EXPECT_EQ(QStringLiteral("Группа крови"), cd.Tracks.Items(0).Title());
  EXPECT_EQ(QStringLiteral("1988"), cd.Tracks.Items(0).Comment());
}

TEST_F(DiscInfoTest, AScreenReaderNamesEachBoxByItsLabel) {
  const auto dialog = Open();
  const std::pair<QLineEdit*, const char*> boxes[] = {
      {dialog->ArtistED, "Исполнитель"}, {dialog->AlbumED, "Альбом"},
      {dialog->YearED, "Год"},           {dialog->DiscCommentED, "Комментарий"},
      {dialog->SongTitleED, "Название"}, {dialog->SongCommentED, "Комментарий"},
  };
  for (const auto& [box, label] : boxes) {
    // Qt keeps the interface in its own cache, so the test does not delete it.
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(nullptr, described);
    EXPECT_EQ(QString::fromUtf8(label), described->text(QAccessible::Name));
  }
}

}  // namespace

namespace {

// Needs a disc with a fixed identity, because the cover is kept in a file named for it,
// covers/2C1E0A03.jpg, which the test opens by that name.
class DiscInfoCoverTest : public test::DiscFixture {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    InsertCatalogueDisc();
    cd.ReadTOC(deviceId);
  }
  // Drops a file on the dialog as a file manager does; whether the dialog took the drag.
  static bool Drop(ui::TDiscInfoF& dialog, const QString& file) {
    // The events hold only a pointer to this data, so it has to live until both have been handled.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drop);
    // True means the drag was taken, not that the picture was kept: a text saved as cover.png gets
    // this far and is turned down later for its content.
    return true;
  }

  disc::TCD cd;
};

TEST_F(DiscInfoCoverTest, ADroppedPictureBecomesTheCoverBesideTheSummaryAndRubbishIsRefused) {
  ui::TDiscInfoF dialog(cd);
  dialog.show();
  // No cover: no picture, and the summary line where it always is.
  EXPECT_FALSE(dialog.CoverIMG->isVisible());
  const QRect summary = dialog.CDInfoTXT->geometry();
  EXPECT_EQ(summary, QRect(10, 97, 196, 28));

  const QString rubbish = catalogue.file(QStringLiteral("cover.png"));
  QFile text(rubbish);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  // Closing writes the buffered bytes out, so the dialog finds them when it reads the file.
  text.close();
  EXPECT_FALSE(Drop(dialog, catalogue.file(QStringLiteral("notes.txt")))) << "not a picture file";
  ASSERT_TRUE(Drop(dialog, rubbish));
  EXPECT_EQ(dialog.CDInfoTXT->toolTip(),
            QStringLiteral("Обложка не принята: это не рисунок PNG или JPEG."));
  EXPECT_FALSE(dialog.CoverIMG->isVisible());

  const QString picture = catalogue.file(QStringLiteral("mine.jpg"));
  QImage image(800, 800, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(picture, "JPEG"));
  ASSERT_TRUE(Drop(dialog, picture));
  EXPECT_TRUE(dialog.CoverIMG->isVisible());
  EXPECT_EQ(dialog.CoverIMG->geometry().top(), summary.top());
  EXPECT_GE(dialog.CDInfoTXT->geometry().left(), dialog.CoverIMG->geometry().right());
  // The right edge stays at 10 + 196 - 1 = 205 while the left one moves past the picture, so the
  // summary gets narrower instead of shifting.
  EXPECT_EQ(dialog.CDInfoTXT->geometry().right(), summary.right());
  // The 800 by 800 picture is stored scaled down to 500 by 500, in the catalogue's folder and not
  // at the place it was dropped from.
  EXPECT_EQ(QImageReader(catalogue.file(QStringLiteral("covers/2C1E0A03.jpg"))).size(),
            QSize(500, 500));

  // Opened again, the dialog shows the kept cover at once.
  ui::TDiscInfoF again(cd);
  again.show();
  EXPECT_TRUE(again.CoverIMG->isVisible());
}

}  // namespace
