// The title display: the title format, the title line with number and length, the application
// title, and the scrolling of a title too wide for its label.
#include <gtest/gtest.h>

#include <QWindow>

#include "support/layoutrequests.h"
#include "transportfixture.h"

using namespace sorvo;
using namespace sorvo::platform;
using namespace sorvo::drives;

namespace {

// Checks how the current track becomes text in three places: the label with its tooltip, the
// application title and the title of the shown window. StartOn loads a disc with the given track
// lengths, after which a test changes titles, options or the play order and has the display
// refreshed through ShowTitle or a move to another position. The tooltip holds the whole line,
// while the label's text may be rotated by Timer3, so the two are compared separately. Timer
// handlers are called directly where a test needs one exact step.
class TitleTest : public test::TransportFixture {
 protected:
  // Fills the six fields behind %1 to %6: artist, track title, album, year, disc comment and track
  // comment. It needs a loaded CD, so StartOn goes first. Tracks.Items counts from 0, so track 1
  // is described.
  void Describe() {
    player->CD->SetArtist(QStringLiteral("Артист"));
    player->CD->SetAlbum(QStringLiteral("Альбом"));
    player->CD->SetYear(QStringLiteral("1999"));
    player->CD->SetComment(QStringLiteral("О диске"));
    player->CD->Tracks.Items(0).SetTitle(QStringLiteral("Песня"));
    player->CD->Tracks.Items(0).SetComment(QStringLiteral("О песне"));
  }
};

TEST_F(TitleTest, FormatTitleReplacesTheSixFieldsAndKeepsEverythingElse) {
  StartOn({60000});
  Describe();
  struct Case {
    const char* format;
    const char* title;
  };
  // Unknown codes and a lone % at the end stay as written. In "%%1" the two percent signs are
  // taken as a pair, so the 1 after them is plain text and no artist appears.
  for (const Case& c : std::vector<Case>{
           {"%2", "Песня"},
           {"%1 - %2", "Артист - Песня"},
           {"%3 (%4) %5 / %6", "Альбом (1999) О диске / О песне"},
           {"%7 %0 %x %%", "%7 %0 %x %%"},
           {"%%1", "%%1"},
           {"%2%", "Песня%"},
           {"%", "%"},
           {"", ""},
       }) {
    SCOPED_TRACE(c.format);
    player->TitleFormat = QString::fromUtf8(c.format);
    EXPECT_EQ(QString::fromUtf8(c.title), player->FormatTitle(1));
  }
  // FormatTitle counts tracks from 1, so on this one-track disc both 0 and 2 lie outside. The
  // track fields then turn empty, while the artist and the separators remain.
  player->TitleFormat = QStringLiteral("%1|%2|%6");
  EXPECT_EQ(QStringLiteral("Артист||"), player->FormatTitle(0)) << "no such track";
  EXPECT_EQ(QStringLiteral("Артист||"), player->FormatTitle(2));
}

TEST_F(TitleTest, TheLineCarriesNumberAndLengthAsChosen) {
  StartOn(std::vector<std::uint32_t>(12, 60000));
  struct Case {
    std::uint8_t position;
    bool number;
    bool length;
    const char* line;
  };
  for (const Case& c : std::vector<Case>{
           {7, true, true, "07. Дорожка №7 (1:00)"},
           {12, true, false, "12. Дорожка №12"},
           {7, false, true, "Дорожка №7 (1:00)"},
           {7, false, false, "Дорожка №7"},
       }) {
    SCOPED_TRACE(c.line);
    player->ShowTrackNumber = c.number;
    player->ShowLength = c.length;
    // The move also redraws the line. The last two cases both go to position 7, so the new options
    // must show even when the position stays the same.
    player->GoToPosition(c.position);
    EXPECT_EQ(QString::fromUtf8(c.line), player->TitleST->toolTip());
    // The number is padded to two digits in the line but not here: position 7 gives "07." there
    // and "1." style "7." in the application title.
    EXPECT_EQ(QStringLiteral("%1. Дорожка №%1 - Sorvo CD-Player").arg(c.position),
              ApplicationTitle())
        << "the application title has neither option";
  }
}

TEST_F(TitleTest, TheShownWindowTitleFollowsEveryChangeAtOnce) {
  StartOn({60000, 60000});
  player->show();
  // The native window exists only once the widget has been shown, and the lambda below
  // dereferences it.
  ASSERT_NE(nullptr, player->windowHandle());
  const auto shown = [this] { return player->windowHandle()->title(); };
  EXPECT_EQ(QStringLiteral("Проигрыватель компакт-дисков — 1. Дорожка №1 - Sorvo CD-Player"),
            shown());
  player->NextExecute();
  player->PlayExecute();
  EXPECT_EQ(QStringLiteral("Проигрыватель компакт-дисков — 2. Дорожка №2 - Sorvo CD-Player"),
            shown());
  // The application title is appended to the native window's title only; the widget's own caption
  // must not pick it up, or it would grow with each change.
  EXPECT_EQ(QStringLiteral("Проигрыватель компакт-дисков"), player->windowTitle())
      << "the caption itself stays";
  drive->SetDoorOpen(true);
  player->Timer4Timer();
  EXPECT_EQ(QStringLiteral("Проигрыватель компакт-дисков — Sorvo CD-Player"), shown());
}

TEST_F(TitleTest, UnderShuffleTheLineNumbersTheDiscOrderAndTheApplicationTheShuffledOne) {
  StartOn(std::vector<std::uint32_t>(12, 60000));
  SetOrder({12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
  player->ShuffleExecute();
  // Replaces the shuffled order with a known one after shuffle is on, so the numbers below are
  // predictable. Position 1 now plays track 9, which stands fourth in the disc order 12, 11, 10,
  // 9: the line says 04, the application title 1.
  player->ShuffleOrder = {9, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};
  player->GoToPosition(1);
  EXPECT_EQ(QStringLiteral("9/12"), player->StatusText(player::kTrackPanel));
  EXPECT_EQ(QStringLiteral("04. Дорожка №9 (1:00)"), player->TitleST->toolTip());
  EXPECT_EQ(QStringLiteral("1. Дорожка №9 - Sorvo CD-Player"), ApplicationTitle());
}

TEST_F(TitleTest, ALongTitleScrollsAndTheOptionStopsIt) {
  StartOn({60000});
  const QString title = QString(300, QChar(u'ж'));
  player->CD->Tracks.Items(0).SetTitle(title);
  player->ShowTrackNumber = false;
  player->ShowLength = false;
  ASSERT_TRUE(player->AutoscrollSongname);
  player->ShowTitle();
  EXPECT_EQ(title, player->TitleST->toolTip());
  // The separator goes into the scrolling text alone, to part the end of the title from its start
  // as it wraps round.
  EXPECT_EQ(title + QStringLiteral(" *** "), player->TitleST->text());
  EXPECT_TRUE(player->Timer3->isActive());

  // Two distinct letters in front show which characters a tick moves: "абж… *** " becomes "бж… ***
  // а", then "ж… *** аб".
  player->CD->Tracks.Items(0).SetTitle(QStringLiteral("аб") + title);
  player->ShowTitle();
  const QString shown = player->TitleST->text();
  player->Timer3Timer();
  EXPECT_EQ(shown.mid(1) + shown.left(1), player->TitleST->text());
  player->Timer3Timer();
  EXPECT_EQ(shown.mid(2) + shown.left(2), player->TitleST->text());
  EXPECT_EQ(QStringLiteral("аб") + title, player->TitleST->toolTip()) << "the hint keeps it all";

  player->AutoScrollMIClick();
  EXPECT_FALSE(player->AutoscrollSongname);
  EXPECT_FALSE(player->AutoScrollMI->isChecked());
  EXPECT_FALSE(player->AutoScrollPMI->isChecked());
  EXPECT_FALSE(player->Timer3->isActive());
  // Switching off undoes the rotation and drops the separator, so the label holds the plain title
  // again.
  EXPECT_EQ(QStringLiteral("аб") + title, player->TitleST->text());

  // The second action switches the same option, and scrolling resumes for the title already shown
  // without another ShowTitle.
  player->AutoScrollPMI->trigger();
  EXPECT_TRUE(player->AutoscrollSongname);
  EXPECT_TRUE(player->AutoScrollMI->isChecked());
  EXPECT_TRUE(player->Timer3->isActive());
}

TEST_F(TitleTest, TheScrollAndANewTitleRepaintTheLabelWithoutLayingOutTheWindow) {
  // A long title turns three times a second; laying out the window again for each step would
  // cost more than everything else the window does while playing.
  StartOn({60000, 60000});
  player->CD->Tracks.Items(0).SetTitle(QString(80, QChar(u'ж')));
  player->CD->Tracks.Items(1).SetTitle(QStringLiteral("Тихая вода"));
  player->show();
  player->ShowTitle();
  ASSERT_TRUE(player->Timer3->isActive());
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const QSize size = player->TitleST->size();
  const test::LayoutRequests requests(player->TitleST);
  for (int i = 0; i < 5; ++i) {
    player->Timer3Timer();
    QCoreApplication::processEvents();
  }
  player->GoToPosition(2);
  QCoreApplication::processEvents();
  EXPECT_EQ(QStringLiteral("02. Тихая вода (1:00)"), player->TitleST->text());
  EXPECT_EQ(0, requests.Count());
  EXPECT_EQ(size, player->TitleST->size());
}

TEST_F(TitleTest, ALineThatFitsNeverScrolls) {
  StartOn({60000});
  player->CD->Tracks.Items(0).SetTitle(QStringLiteral("A"));
  player->ShowTrackNumber = false;
  player->ShowLength = false;
  player->ShowTitle();
  // No separator is added when nothing scrolls.
  EXPECT_EQ(QStringLiteral("A"), player->TitleST->text());
  EXPECT_FALSE(player->Timer3->isActive());
}

TEST_F(TitleTest, WithoutACurrentTrackTheDiscAloneIsShown) {
  StartOn({60000, 70000});
  Describe();
  player->TitleFormat = QStringLiteral("%1 - %2");
  // An order of -1 entries leaves the disc loaded but no track current. The artist and the " - "
  // of the format stay, while number and length vanish from the line although neither option was
  // switched off.
  SetOrder({-1, -1});
  player->ShowTitle();
  EXPECT_EQ(QStringLiteral("Артист - "), player->TitleST->toolTip());
  EXPECT_EQ(QStringLiteral("Sorvo CD-Player"), ApplicationTitle());
}

TEST_F(TitleTest, WithoutADiscTheLabelSaysSo) {
  drive = AddDrive('D', {60000});
  // The tray is opened before Start, so no CD is ever loaded and ShowTitle has to cope with a null
  // one.
  drive->SetDoorOpen(true);
  Start();
  player->ShowTitle();
  EXPECT_EQ(QStringLiteral("<отсутствует аудио компакт-диск>"), player->TitleST->toolTip());
  EXPECT_EQ(QStringLiteral("Sorvo CD-Player"), ApplicationTitle());
}

}  // namespace
