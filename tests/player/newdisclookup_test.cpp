// The lookup of new discs, through the player's own disc loading and the real event loop, against
// a local server that answers as the two services do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>

#include "lookup/covers.h"
#include "lookup/disclookup.h"
#include "lookup/recordedanswers.h"
#include "lookupserver.h"
#include "modaldialog.h"
#include "platform/codepage.h"
#include "support/httpserver.h"
#include "support/testfiles.h"
#include "transportfixture.h"
#include "ui/discinfo.h"

using namespace sorvo;

namespace {

using test::HttpAnswer;
using test::HttpRequest;
using test::IsCddbRequest;
using test::RecordedHttpAnswer;

// CDDB knows the disc once, MusicBrainz not at all.
HttpAnswer OneMatch(const HttpRequest& request) {
  // Everything that is not a CDDB request, a cover request included, is answered with 404. CDDB is
  // asked in two steps: the query finds the matching entry, and the read that follows fetches it.
  if (!IsCddbRequest(request)) return RecordedHttpAnswer("musicbrainz-notfound.json", 404);
  return request.url.query().contains(QStringLiteral("query"))
             ? RecordedHttpAnswer("cddb-query-exact.txt")
             : RecordedHttpAnswer("cddb-read.txt");
}

// CDDB knows it once, MusicBrainz in two releases.
HttpAnswer ThreeMatches(const HttpRequest& request) {
  // Together this makes three descriptions: two releases from MusicBrainz and the one CDDB entry
  // that OneMatch supplies.
  if (!IsCddbRequest(request)) return RecordedHttpAnswer("musicbrainz-discid.json");
  return OneMatch(request);
}

// Half a second per answer leaves the test time to change the disc or quit while the lookup still
// runs.
HttpAnswer Slow(HttpAnswer answer) {
  answer.delayMs = 500;
  return answer;
}

// Each test starts with the recorded disc in drive D and a server that answers with one match. A
// test that needs other answers sets its handler before StartLookingUp, since that call already
// sends the requests.
class NewDiscLookupTest : public test::TransportFixture {
 protected:
  void SetUp() override {
    TransportFixture::SetUp();
    ASSERT_TRUE(server.Listening());
    // The service addresses must be in the environment before a player starts a lookup, or the
    // requests would go to the real services.
    test::AskLookupsOf(server);
    drive = AddDrive('D', test::RecordedDisc());
  }
  void TearDown() override {
    // The variables belong to the whole process and would otherwise lead later tests to a server
    // that is gone.
    test::ForgetLookupServer();
    TransportFixture::TearDown();
  }

  // Starts the player, switches the lookup on as the preferences do and reads the disc again.
  void StartLookingUp() {
    Start();
    ASSERT_TRUE(player->CD);
    player->LookUpNewDiscs = true;
    // Start has already loaded the disc with the lookup off, so only this second reading can begin
    // one.
    player->N5Click();
    ASSERT_TRUE(player->CD);
  }
  // Runs the event loop until the lookup has ended, and returns at once if none is running. Tests
  // that need one to have started check that themselves.
  void WaitForLookup() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !player->NewDiscLookupRunning(); }, 15000));
  }
  // Destroys the player as well as closing it, so player is null afterwards. Anything still needed
  // from it has to be copied before.
  void Quit() {
    player->close();
    player.reset();
  }
  // Lists only plain files directly in the catalogue, so the covers folder does not count.
  QStringList CatalogueFiles() const { return QDir(catalogue.path()).entryList(QDir::Files); }

  test::HttpServer server{OneMatch};
  test::ModalAnswers modal;
};

// The disc is usable with its placeholder titles while the lookup runs; the found titles then
// replace them without the disc being read again.
TEST_F(NewDiscLookupTest, OneMatchIsSavedInWindows1251AndNamesTheDiscAtOnce) {
  StartLookingUp();
  EXPECT_TRUE(player->NewDiscLookupRunning());
  EXPECT_TRUE(player->TitleST->text().contains(QStringLiteral("Дорожка №1")));
  WaitForLookup();

  EXPECT_TRUE(player->TitleST->text().contains(QStringLiteral("Intro")))
      << player->TitleST->text().toStdString();
  player->GoToPosition(2);
  EXPECT_TRUE(player->TitleST->text().contains(QStringLiteral("Cafe del Mar")));
  const std::string file = test::ReadFileBytes(catalogue.file(player->CD->Ident));
  for (const char* line : {"Artist=Nordic Artist", "Title=Winter Songs", "Year=1999",
                           "Title=Зимний вечер", "Title=Cafe del Mar", "Title=Tokyo ??"}) {
    // The file is compared as raw bytes, so each expected line is converted to the file's code
    // page first. The UTF-8 bytes of the Cyrillic title would not be found in it.
    EXPECT_NE(file.find(platform::Utf8ToCp1251(line)), std::string::npos) << line << "\n" << file;
  }
  EXPECT_TRUE(player->PendingDescriptions.empty());
}

// A lookup that ends while the disc plays changes what the status tells of the same track, and
// says so, so that the media controls announce the new description at once.
TEST_F(NewDiscLookupTest, ALookupEndingWhilePlayingTellsTheNewDescriptionOfTheSameTrack) {
  StartLookingUp();
  player->PlayExecute();
  const player::PlayerStatus& status = *player->Status;
  ASSERT_EQ(1, status.CurrentTrack());
  // The spies are attached once the disc is playing, so the signals of starting the track are not
  // counted. What remains comes from the lookup: Changed at least once, and no change of track.
  QSignalSpy changes(&status, &player::PlayerStatus::Changed);
  QSignalSpy tracks(&status, &player::PlayerStatus::CurrentTrackChanged);
  WaitForLookup();
  EXPECT_EQ(QStringLiteral("Nordic Artist"), status.Track().artist);
  EXPECT_EQ(QStringLiteral("Winter Songs"), status.Track().album);
  EXPECT_TRUE(status.Track().title.contains(QStringLiteral("Intro")))
      << status.Track().title.toStdString();
  EXPECT_GE(changes.count(), 1);
  EXPECT_EQ(0, tracks.count()) << "the same track";
}

// With several matches the choice is the user's: the disc keeps its default names, no file is
// written, and the descriptions wait in PendingDescriptions until the dialog offers them.
TEST_F(NewDiscLookupTest, SeveralMatchesWriteNothingAndWaitInTheDialogWithoutAskingAgain) {
  server.SetHandler(ThreeMatches);
  StartLookingUp();
  WaitForLookup();
  EXPECT_TRUE(CatalogueFiles().isEmpty());
  EXPECT_EQ(player->CD->Artist(), QStringLiteral("Неизвестный исполнитель"));
  ASSERT_EQ(player->PendingDescriptions.size(), 3u);
  // The disc services are not asked again (the chooser asks the cover archive for its
  // thumbnails).
  const auto discRequests = [this] {
    return std::count_if(server.Requests().begin(), server.Requests().end(),
                         [](const HttpRequest& request) {
                           return !test::IsRequestOf(request, lookup::CoverArtService());
                         });
  };
  const auto asked = discRequests();

  // The chooser that "Найти в сети" opens takes the MusicBrainz release.
  auto* timer = new QTimer(player.get());
  // The chooser runs its own modal loop inside the click on the lookup button, so that click
  // returns only after the chooser has closed. A repeating timer is what can act meanwhile.
  QObject::connect(timer, &QTimer::timeout, [timer] {
    auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // The disc dialog is itself a modal QDialog and is the active one until the chooser opens.
    // Without this test the timer would accept it in the chooser's place.
    if (chooser == nullptr || qobject_cast<ui::TDiscInfoF*>(chooser) != nullptr) return;
    timer->stop();
    // Rows count from zero, so 2 is the last of the three descriptions, the release whose title
    // ends in "(Deluxe)".
    if (auto* list = chooser->findChild<QListWidget*>()) list->setCurrentRow(2);
    chooser->accept();
  });
  timer->start(20);
  // The answer is queued before the command is triggered, because the trigger does not return
  // until the dialog is closed.
  modal.Answer<ui::TDiscInfoF>([](ui::TDiscInfoF& dialog) {
    EXPECT_EQ(
        dialog.CDInfoTXT->text(),
        QStringLiteral("В сети найдено несколько описаний: выберите кнопкой «Найти в сети»."));
    dialog.LookupBTN->click();
    // The waiting descriptions were used, so no new lookup may be running after the click.
    EXPECT_FALSE(dialog.LookingUp());
    EXPECT_EQ(dialog.AlbumED->text(), QStringLiteral("Winter Songs (Deluxe)"));
    dialog.BitBtn1->click();
  });
  player->DiscPropMI->trigger();

  EXPECT_EQ(discRequests(), asked);
  EXPECT_EQ(player->CD->Album(), QStringLiteral("Winter Songs (Deluxe)"));
  EXPECT_TRUE(player->PendingDescriptions.empty());
  const std::string file = test::ReadFileBytes(catalogue.file(player->CD->Ident));
  EXPECT_NE(file.find("Title=Winter Songs (Deluxe)"), std::string::npos) << file;
}

// A lone match is not enough to be saved: reply 211 marks it as inexact, so it is kept as one
// pending description with exact unset, and the disc stays as it was.
TEST_F(NewDiscLookupTest, ASingleInexactMatchWritesNothingAndWaitsForTheUser) {
  server.SetHandler([](const HttpRequest& request) {
    if (IsCddbRequest(request) && request.url.query().contains(QStringLiteral("query"))) {
      return HttpAnswer{200,
                        "211 Found inexact matches, list follows (until terminating marker)\r\n"
                        "rock 370fce16 Nordic Artist / Winter Songs\r\n.\r\n",
                        "text/plain",
                        {},
                        0,
                        false};
    }
    return OneMatch(request);
  });
  StartLookingUp();
  WaitForLookup();
  EXPECT_TRUE(CatalogueFiles().isEmpty());
  EXPECT_EQ(player->CD->Artist(), QStringLiteral("Неизвестный исполнитель"));
  ASSERT_EQ(player->PendingDescriptions.size(), 1u);
  EXPECT_FALSE(player->PendingDescriptions[0].exact);
}

TEST_F(NewDiscLookupTest, ControlCharactersOfAnEntryNeverReachTheCatalogueFile) {
  server.SetHandler([](const HttpRequest& request) {
    if (IsCddbRequest(request) && request.url.query().contains(QStringLiteral("read"))) {
      QByteArray entry = test::RecordedAnswer(QStringLiteral("cddb-read.txt"));
      // The literal macro keeps the length, so the zero byte stays inside the title; a plain C
      // string would end there. Only the control characters are dropped: A, NUL, B, ESC, "]0;x",
      // BEL becomes "AB]0;x".
      entry.replace("TTITLE0=Intro", QByteArrayLiteral("TTITLE0=A\0B\x1b]0;x\x07"));
      entry.replace("DTITLE=Songs", QByteArrayLiteral("DTITLE=So\x7fngs"));
      return HttpAnswer{200, entry, "text/plain", {}, 0, false};
    }
    return OneMatch(request);
  });
  StartLookingUp();
  WaitForLookup();
  const std::string file = test::ReadFileBytes(catalogue.file(player->CD->Ident));
  ASSERT_NE(file.find("Title=AB]0;x\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("Title=Winter Songs\r\n"), std::string::npos) << file;
  for (const char c : file) {
    // Cyrillic letters in Windows-1251 lie above 0x7F and are negative where char is signed.
    // Without the cast they would be taken for control characters. Below 0x20 only the line ends
    // are allowed.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 ? byte != 0x7F : c == '\r' || c == '\n') << int{byte};
  }
}

TEST_F(NewDiscLookupTest, AReleaseTakenBringsItsCoverWhichALaterInsertionShowsWithoutAsking) {
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(300, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
  }
  // CDDB finds nothing and MusicBrainz has one release, so that release is taken. The picture is
  // served at the address of release r2 alone, so a kept cover shows that the right one was asked
  // for.
  server.SetHandler([&png](const HttpRequest& request) {
    if (IsCddbRequest(request)) return RecordedHttpAnswer("cddb-query-none.txt");
    if (test::IsRequestOf(request, lookup::CoverArtService())) {
      return request.url.path() == QStringLiteral("/coverart/release/r2/front-250")
                 ? HttpAnswer{200, png, "image/png", {}, 0, false}
                 : RecordedHttpAnswer("garbage.txt", 404);
    }
    return RecordedHttpAnswer("musicbrainz-discid-one.json");
  });
  StartLookingUp();
  WaitForLookup();
  const QString ident = player->CD->Ident;
  // The cover is fetched after the description and may still be on its way when the lookup has
  // ended, so it needs a wait of its own.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lookup::KeptCoverFile(ident).isEmpty(); }, 5000));
  EXPECT_EQ(lookup::KeptCoverFile(ident),
            catalogue.file(QStringLiteral("covers/") + ident + ".jpg"));
  EXPECT_EQ(player->Status->Track().coverFile, lookup::KeptCoverFile(ident))
      << "the media controls are told";
  const std::string file = test::ReadFileBytes(catalogue.file(ident));
  EXPECT_NE(file.find("Release=r2\r\n"), std::string::npos) << file;

  // The disc read again, as at its next insertion: described and with its cover, it asks nothing.
  const std::size_t asked = server.Requests().size();
  player->N5Click();
  // Gives a request sent by mistake time to reach the server before the count is compared.
  QTest::qWait(300);
  EXPECT_EQ(server.Requests().size(), asked);
  EXPECT_EQ(player->CD->Release, QStringLiteral("r2"));
  EXPECT_EQ(player->Status->Track().coverFile, lookup::KeptCoverFile(ident));
}

// Two separate reasons must each stop a lookup: the switch being off, and a catalogue file for the
// disc. The second part switches the lookup on, so only the file can hold it back.
TEST_F(NewDiscLookupTest, NothingIsSentWhenSwitchedOffOrWhenTheDiscHasItsFile) {
  // Switched off, as by default.
  Start();
  EXPECT_FALSE(player->NewDiscLookupRunning());
  QTest::qWait(300);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(CatalogueFiles().isEmpty());
  // Copied because Quit destroys the player, while the identifier is needed to name the file of
  // the second part.
  const QString ident = player->CD->Ident;
  Quit();

  // Switched on for a disc that the user has described.
  const QString described = QStringLiteral("[Disc]\r\nIdent=%1\r\nArtist=Мой\r\n").arg(ident);
  ASSERT_TRUE(
      test::WriteFileBytes(catalogue.file(ident), platform::Utf8ToCp1251(described.toStdString())));
  StartLookingUp();
  EXPECT_FALSE(player->NewDiscLookupRunning());
  QTest::qWait(300);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(player->CD->Artist(), QStringLiteral("Мой"));
}

TEST_F(NewDiscLookupTest, ADiscChangeOrQuitDuringTheLookupLeavesALateAnswerWithoutEffect) {
  server.SetHandler([](const HttpRequest& request) { return Slow(OneMatch(request)); });
  AddDrive('E', {100000, 200000, 300000});
  // The other drive last: the player remembers it for its next start.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"eject", [this] { player->OpenDoor(); }},
      {"quit", [this] { Quit(); }},
      {"another drive", [this] { player->SwitchDrive(QStringLiteral("E:\\")); }},
  };
  // Every turn starts a new player and puts the recorded disc back into drive D, so the changes do
  // not build on one another.
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    drive = AddDrive('D', test::RecordedDisc());  // the tray closed again
    StartLookingUp();
    ASSERT_TRUE(player->NewDiscLookupRunning());
    change();
    // The other drive's disc is looked up in turn, and the answers are not of that disc.
    QTest::qWait(1500);
    EXPECT_TRUE(CatalogueFiles().isEmpty()) << CatalogueFiles().join(u' ').toStdString();
    // The quit case has already destroyed its player; the others must do so before the next turn
    // starts one.
    if (player) Quit();
  }
}

}  // namespace
