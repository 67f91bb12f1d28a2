// The disc information command: what OK writes and refreshes, what a cancel keeps, a failed
// save, and a disc that goes away or is read again while the dialog exists.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include "disc/timetext.h"
#include "modaldialog.h"
#include "platform/codepage.h"
#include "transportfixture.h"
#include "ui/discinfo.h"

using namespace sorvo;
using namespace sorvo::drives;

namespace {

using ui::TDiscInfoF;

// Compared in full with the single message shown when a disc change closes an open dialog, so a
// rewording in the player has to be repeated here.
const QString kDiscChangedText =
    QStringLiteral("Диск сменился, пока было открыто описание диска: изменения не сохранены.");

// Each test registers its handler in `modal` before giving the command: the command runs the
// dialog modally and returns only after the handler has closed it, so whatever follows the command
// checks the state left behind.
class DiscInfoCommandTest : public test::TransportFixture {
 protected:
  // Replaces a selection instead of calling setText(), which by Qt's contract does not emit
  // textEdited; the box thus changes as it does under typing.
  static void Retype(QLineEdit* box, const QString& text) {
    box->selectAll();
    box->insert(text);
  }

  // Needs a loaded disc, and names the file of the disc that is current at the call: after a
  // change of disc this is the new one's.
  QString CatalogueFile() const { return catalogue.file(player->CD->Ident); }
  // Plain files only, so an empty list means that no description has been written for any disc.
  QStringList CatalogueFiles() const { return QDir(catalogue.path()).entryList(QDir::Files); }

  // A fixed identity lets a test prepare or name the catalogue file before the disc is loaded, and
  // tell two discs apart. Lengths are in milliseconds: 180000 is a track of 3:00.
  static VirtualDisc DiscWithIdentity(std::vector<std::uint32_t> lengths, const char* identity) {
    VirtualDisc disc = VirtualDisc::Audio(lengths);
    disc.identity = identity;
    return disc;
  }

  test::ModalAnswers modal;
};

TEST_F(DiscInfoCommandTest, TheMenuItemThePopupItemAndADoubleClickOnTheTitleOpenIt) {
  StartOn({180000, 200000, 240000});
  // The three ways differ in lambda type, hence std::function. They run on one player, and since a
  // cancel keeps the dialog hidden, the second and third also show that a kept dialog opens again.
  const std::function<void()> openers[] = {
      [this] { player->DiscPropMI->trigger(); },
      [this] { player->DiscPropPMI->trigger(); },
      [this] { QTest::mouseDClick(player->TitleST, Qt::LeftButton); },
  };
  for (const auto& open : openers) {
    // Without this flag a command that opened nothing would pass, as the expectations inside the
    // handler would not run.
    bool opened = false;
    modal.Answer<TDiscInfoF>([&](TDiscInfoF& dialog) {
      opened = true;
      EXPECT_EQ(player.get(), dialog.parentWidget());
      dialog.reject();
    });
    open();
    EXPECT_TRUE(opened);
  }
}

TEST_F(DiscInfoCommandTest, OkWithoutAChangeWritesTheWholeDescriptionAndTheOrder) {
  StartOn({180000, 200000, 240000});
  // An order that differs from the disc's own, so that the Playlist line can only come from the
  // player's current order, its -1 included.
  SetOrder({3, 1, -1});
  modal.Answer<TDiscInfoF>([](TDiscInfoF& dialog) { dialog.BitBtn1->click(); });
  player->DiscPropMIClick();

  const QString ident = player->CD->Ident;
  // The whole file is compared byte for byte: Windows-1251 text, CRLF line ends, empty values
  // still written as keys, and a space after the last number of the order. A disc without marked
  // tracks gets no Deemphasis line.
  const std::string expected = platform::Utf8ToCp1251(
      "[Disc]\r\n"
      "Ident=" +
      ident.toStdString() + "\r\nUPC=" + std::to_string(player->CD->UPC) +
      "\r\n"
      "Title=Неизвестный альбом\r\n"
      "Artist=Неизвестный исполнитель\r\n"
      "Year=\r\n"
      "Comment=\r\n"
      "Playlist=3 1 -1 \r\n"
      "[Track1]\r\nTitle=Дорожка №1\r\nComment=\r\n"
      "[Track2]\r\nTitle=Дорожка №2\r\nComment=\r\n"
      "[Track3]\r\nTitle=Дорожка №3\r\nComment=\r\n");
  EXPECT_EQ(expected, FileBytes(CatalogueFile()));
  EXPECT_EQ(nullptr, player->DiscInfoF) << "destroyed after a confirmation";
}

TEST_F(DiscInfoCommandTest, TheDeemphasisOfADiscWithMarkedTracksFollowsItsDescription) {
  // Reads `drive` at each call, so after the second AddDrive it reports the new drive's log.
  // MCI_SET requests with neither flag are skipped, and the order of the rest is kept.
  const auto deemphasisRequests = [this] {
    std::vector<bool> on;
    for (const test::VirtualRequest& r : drive->Log()) {
      if (r.command != MCI_SET) continue;
      if ((r.flags & MCI_SORVO_SET_DEEMPHASIS_ON) != 0) on.push_back(true);
      if ((r.flags & MCI_SORVO_SET_DEEMPHASIS_OFF) != 0) on.push_back(false);
    }
    return on;
  };
  // A disc without marks is never told: a drive starts every disc with it on.
  StartOn({180000, 200000});
  modal.Answer<TDiscInfoF>([](TDiscInfoF& dialog) { dialog.BitBtn1->click(); });
  player->DiscPropMIClick();
  EXPECT_EQ(std::vector<bool>{}, deemphasisRequests());
  player.reset();

  VirtualDisc marked = DiscWithIdentity({180000, 200000}, "0A0B0C0D");
  marked.tracks[1].preEmphasis = true;
  // Has to be in the catalogue before Start(), because the description is applied as the disc is
  // loaded.
  ASSERT_TRUE(test::WriteFileBytes(catalogue.file(QStringLiteral("0A0B0C0D")),
                                   "[Disc]\r\nIdent=0A0B0C0D\r\nDeemphasis=0\r\n"));
  drive = AddDrive('D', marked);
  Start();
  EXPECT_EQ(std::vector<bool>{false}, deemphasisRequests()) << "as the description says";
  modal.Answer<TDiscInfoF>([](TDiscInfoF& dialog) {
    // isVisibleTo asks whether the box would show together with its dialog, whether or not the
    // dialog itself is on screen.
    EXPECT_TRUE(dialog.DeemphasisCB->isVisibleTo(&dialog));
    dialog.DeemphasisCB->click();
    dialog.BitBtn1->click();
  });
  player->DiscPropMIClick();
  // The log is cumulative: the off request from loading, then one on request from the
  // confirmation. A repeated request would make the list longer and fail here.
  EXPECT_EQ((std::vector<bool>{false, true}), deemphasisRequests());
  EXPECT_NE(std::string::npos, FileBytes(CatalogueFile()).find("Deemphasis=1\r\n"));
}

TEST_F(DiscInfoCommandTest, OkSavesTheEditsAndRefreshesTheTitle) {
  StartOn({180000, 200000, 240000});
  modal.Answer<TDiscInfoF>([](TDiscInfoF& dialog) {
    Retype(dialog.ArtistED, QStringLiteral("Наутилус"));
    // No row is chosen first, so the title typed here belongs to the first track, as the check of
    // Items(0) below confirms.
    Retype(dialog.SongTitleED, QStringLiteral("Прогулки по воде"));
    dialog.BitBtn1->click();
  });
  player->DiscPropMIClick();
  EXPECT_TRUE(player->TitleST->toolTip().contains(QStringLiteral("Прогулки по воде")))
      << player->TitleST->toolTip().toStdString();

  // What was saved is what the next reading of the disc applies.
  player->N5Click();
  EXPECT_EQ(QStringLiteral("Наутилус"), player->CD->Artist());
  EXPECT_EQ(QStringLiteral("Прогулки по воде"), player->CD->Tracks.Items(0).Title());
}

TEST_F(DiscInfoCommandTest, CancelKeepsTheEditInTheModelOnlyAndShowsItAtTheNextOpening) {
  StartOn({180000, 200000, 240000});
  const QString titleBefore = player->TitleST->toolTip();
  modal.Answer<TDiscInfoF>([](TDiscInfoF& dialog) {
    Retype(dialog.ArtistED, QStringLiteral("ДДТ"));
    Retype(dialog.SongTitleED, QStringLiteral("Осень"));
    // Escape is one way to cancel; the second opening below leaves by BitBtn2, and neither may
    // write a file.
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  player->DiscPropMIClick();
  EXPECT_EQ(QStringLiteral("ДДТ"), player->CD->Artist());
  EXPECT_TRUE(CatalogueFiles().isEmpty()) << "nothing written";
  EXPECT_EQ(titleBefore, player->TitleST->toolTip()) << "the title is not refreshed";
  ASSERT_NE(nullptr, player->DiscInfoF) << "kept hidden";
  EXPECT_FALSE(player->DiscInfoF->isVisible());

  // The model changed meanwhile: the kept dialog is filled again from it.
  player->CD->SetAlbum(QStringLiteral("Актриса Весна"));
  modal.Answer<TDiscInfoF>([](TDiscInfoF& dialog) {
    EXPECT_EQ(QStringLiteral("ДДТ"), dialog.ArtistED->text());
    EXPECT_EQ(QStringLiteral("Актриса Весна"), dialog.AlbumED->text());
    // The list puts a two-digit track number before the title, so the edit "Осень" reads "01.
    // Осень".
    EXPECT_EQ(QStringLiteral("01. Осень"), dialog.TrackListLB->item(0)->text());
    dialog.BitBtn2->click();
  });
  player->DiscPropMIClick();
  EXPECT_TRUE(CatalogueFiles().isEmpty());
}

TEST_F(DiscInfoCommandTest, AFailedSaveIsShownAndTheDialogStaysOpenWithTheEdits) {
  StartOn({180000, 200000, 240000});
  const QString folder = catalogue.path() + QStringLiteral("/later");
  // The folder does not exist yet, which makes the first OK fail; creating it inside the handler
  // lets the second succeed in the same dialog.
  disc::TCD::SetCatalogueFolder(folder);
  const QString file = folder + u'/' + player->CD->Ident;
  bool stayedOpen = false;
  modal.Answer<TDiscInfoF>([&](TDiscInfoF& dialog) {
    Retype(dialog.ArtistED, QStringLiteral("Алиса"));
    dialog.BitBtn1->click();
    // Taken between the two clicks, since the second one closes the dialog and leaves nothing to
    // inspect.
    stayedOpen = dialog.isVisible() && dialog.ArtistED->text() == QStringLiteral("Алиса");
    // Once the folder is there, OK saves and closes.
    QDir().mkpath(folder);
    dialog.BitBtn1->click();
  });
  player->DiscPropMIClick();
  EXPECT_TRUE(stayedOpen);
  // Exactly one message for two clicks: the successful save is silent.
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(platform::MessageKind::Error, messages[0].kind);
  EXPECT_EQ(
      QStringLiteral("Не удалось записать файл ") + file + QStringLiteral(": папка не существует"),
      messages[0].text);
  EXPECT_NE(std::string::npos, FileBytes(file).find("Artist=" + platform::Utf8ToCp1251("Алиса")));
  EXPECT_EQ(nullptr, player->DiscInfoF);
}

TEST_F(DiscInfoCommandTest, ADiscReadAgainWhileTheDialogIsOpenClosesItAndGetsNoEdit) {
  auto d = AddDrive('D', DiscWithIdentity({180000, 200000, 240000}, "11111111"));
  Start();
  modal.Answer<TDiscInfoF>([&](TDiscInfoF& dialog) {
    Retype(dialog.ArtistED, QStringLiteral("Первый"));
    // The periodic check finds another disc while the dialog is open.
    d->InsertDisc(DiscWithIdentity({100000, 100000}, "22222222"));
    // Called directly, so the check runs at this very point and not whenever the timer would fire.
    player->Timer4Timer();
    EXPECT_FALSE(dialog.isVisible());
    // Whatever still reaches the closed dialog goes nowhere.
    Retype(dialog.ArtistED, QStringLiteral("Второй"));
    Retype(dialog.SongTitleED, QStringLiteral("Чужая"));
    // The closed dialog must still exist here, as its handler is running; only after the command
    // returns is DiscInfoF expected to be null.
    dialog.BitBtn1->click();
  });
  player->DiscPropMIClick();
  EXPECT_EQ(nullptr, player->DiscInfoF);
  ASSERT_TRUE(player->CD);
  EXPECT_EQ(QStringLiteral("22222222"), player->CD->Ident);
  // The default artist and title show that neither the edit made before the change nor those made
  // after it reached the new disc.
  EXPECT_EQ(QStringLiteral("Неизвестный исполнитель"), player->CD->Artist());
  EXPECT_EQ(QStringLiteral("Дорожка №1"), player->CD->Tracks.Items(0).Title());
  EXPECT_TRUE(CatalogueFiles().isEmpty()) << "neither disc's file is written";
  ASSERT_EQ(1u, messages.size()) << "the user is told where the typing went";
  EXPECT_EQ(platform::MessageKind::Information, messages[0].kind);
  EXPECT_EQ(kDiscChangedText, messages[0].text);
}

TEST_F(DiscInfoCommandTest, ADiscThatGoesAwayClosesTheOpenDialogAndDropsAKeptOne) {
  auto d = AddDrive('D', DiscWithIdentity({180000, 200000, 240000}, "11111111"));
  Start();
  modal.Answer<TDiscInfoF>([&](TDiscInfoF& dialog) {
    Retype(dialog.ArtistED, QStringLiteral("Первый"));
    d->RemoveDisc();
    player->Timer4Timer();
    // At this point the player has no disc at all, so a late edit must not reach for one.
    Retype(dialog.SongTitleED, QStringLiteral("Чужая"));
  });
  player->DiscPropMIClick();
  EXPECT_FALSE(player->CD);
  EXPECT_EQ(nullptr, player->DiscInfoF);
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(kDiscChangedText, messages[0].text);

  // A dialog kept hidden after a cancel is dropped too; the next disc starts afresh.
  d->InsertDisc(DiscWithIdentity({180000, 200000, 240000}, "11111111"));
  player->Timer4Timer();
  modal.Answer<TDiscInfoF>([](TDiscInfoF& dialog) {
    Retype(dialog.ArtistED, QStringLiteral("Первый"));
    // Leaves a hidden dialog that holds an edit of the first disc, the state the next change of
    // disc has to clear.
    dialog.reject();
  });
  player->DiscPropMIClick();
  ASSERT_NE(nullptr, player->DiscInfoF);
  // Put in without a RemoveDisc() first: the change of identity alone has to drop the kept dialog.
  d->InsertDisc(DiscWithIdentity({100000, 100000}, "22222222"));
  player->Timer4Timer();
  EXPECT_EQ(nullptr, player->DiscInfoF);
  modal.Answer<TDiscInfoF>([this](TDiscInfoF& dialog) {
    EXPECT_EQ(QStringLiteral("2 дорожек. Общее время звучания ") +
                  disc::MsToText(player->CD->Length) + QStringLiteral(" мин:сек."),
              dialog.CDInfoTXT->text());
    // Had the old dialog survived, its "Первый" could still stand here.
    EXPECT_EQ(QStringLiteral("Неизвестный исполнитель"), dialog.ArtistED->text());
    dialog.reject();
  });
  player->DiscPropMIClick();
  EXPECT_TRUE(CatalogueFiles().isEmpty());
  // The count still includes the message from the first half of the test, so 1 means that nothing
  // was added.
  EXPECT_EQ(1u, messages.size()) << "a dialog the user had cancelled goes without a word";
}

TEST_F(DiscInfoCommandTest, WithoutADiscNothingOpens) {
  // The drive exists but is empty. No handler is registered, because the command must return
  // without opening a modal dialog.
  AddDrive('D', std::nullopt);
  Start();
  player->DiscPropMIClick();
  EXPECT_EQ(nullptr, player->DiscInfoF);
}

}  // namespace
