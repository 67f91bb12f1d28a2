// The now-playing file: its exact bytes for each state and option, the writes at close, and the
// rewrites when the poll moves to another track or ends the run.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/codepage.h"
#include "transportfixture.h"

using namespace sorvo;
using namespace sorvo::platform;
using namespace sorvo::drives;

namespace {

class NowPlayingTest : public test::TransportFixture {
 protected:
  // A disc of one-minute tracks with the file switched on and every other option at its default.
  void StartWithFile(std::vector<std::uint32_t> lengths = {60000, 60000, 60000}) {
    StartOn(lengths);
    player->UseNp = true;
    player->NpFileName = npFile;
    player->CD->Tracks.Items(0).SetTitle(QStringLiteral("Song"));
  }

  std::string Bytes() const { return FileBytes(npFile); }
  // The line as the Windows code page writes it, for the tests that are not about its bytes.
  static std::string Ansi(const char* utf8) { return Utf8ToCp1251(utf8); }

  test::TempDir folder;
  QString npFile = folder.file(QStringLiteral("np.txt"));
};

TEST_F(NowPlayingTest, TheDefaultLinesByteForByte) {
  StartWithFile();
  ASSERT_TRUE(player->UseOemCodepage);
  ASSERT_TRUE(player->ReplaceRussianH);
  player->PlayExecute();
  EXPECT_EQ(" np: Song", Bytes()) << "no line end";
  // "[пауза]" in Windows-1251 is [ EF E0 F3 E7 E0 ]; read as the OEM page those bytes are я р є ч
  // р, which the ANSI page writes FF F0 BA F7 F0.
  player->PauseExecute();
  EXPECT_EQ(" np: Song [\xFF\xF0\xBA\xF7\xF0]", Bytes());
  player->UseOemCodepage = false;
  player->StopExecute();
  EXPECT_EQ(Ansi(" np: Song [пауза]"), Bytes()) << "a stop after a pause writes the paused line";
  player->Paused = false;
  player->StopExecute();
  EXPECT_EQ(Ansi(" np: Song [остановлено]"), Bytes());
  EXPECT_EQ(QStringList{QStringLiteral("np.txt")}, QDir(folder.path()).entryList(QDir::Files))
      << "nothing is left beside the file";
}

TEST_F(NowPlayingTest, TheCapitalEnAndTheOemConversion) {
  StartWithFile();
  // "НОТА" in Windows-1251 is CD CE D2 C0; in the OEM page those are the box drawing characters
  // ═ ╬ ╥ └, which the ANSI page has no place for: they get the system's best fit = + T L.
  player->CD->Tracks.Items(0).SetTitle(QStringLiteral("НОТА"));
  struct Case {
    bool replaceH;
    bool oem;
    std::string line;
  };
  for (const Case& c : std::vector<Case>{
           {false, false, " np: \xCD\xCE\xD2\xC0"},
           {true, false, " np: H\xCE\xD2\xC0"},
           {false, true, " np: =+TL"},
           {true, true, " np: H+TL"},
       }) {
    SCOPED_TRACE(testing::Message() << "H " << c.replaceH << ", OEM " << c.oem);
    player->ReplaceRussianH = c.replaceH;
    player->UseOemCodepage = c.oem;
    player->PlayExecute();
    EXPECT_EQ(c.line, Bytes());
  }
  // Nearly every capital letter goes through the best fit with the default options.
  player->CD->Tracks.Items(0).SetTitle(QStringLiteral("АВЖЙСЯщюё№"));
  player->PlayExecute();
  EXPECT_EQ(" np: \x4C\x54\xA6\xE3\x54\x2D\x95\xA6\xAC\xA6", Bytes());
}

TEST_F(NowPlayingTest, TheFormatKnowsOnlyPercentOne) {
  StartWithFile();
  player->UseOemCodepage = false;
  struct Case {
    const char* format;
    const char* line;
  };
  for (const Case& c : std::vector<Case>{{"%%1", "%Song"},
                                         {"%1%1", "SongSong"},
                                         {"%2 %", "%2 %"},
                                         {"100%", "100%"},
                                         {"", ""},
                                         {"— %1 —", "— Song —"}}) {
    SCOPED_TRACE(c.format);
    player->NpWhilePlaying = QString::fromUtf8(c.format);
    player->PlayExecute();
    EXPECT_EQ(Ansi(c.line), Bytes());
  }
  // The title is the title format's.
  player->NpWhilePlaying = QStringLiteral("%1");
  player->TitleFormat = QStringLiteral("%2 (%1)");
  player->PlayExecute();
  EXPECT_EQ(Ansi("Song (") + "H" + Ansi("еизвестный исполнитель)"), Bytes());
}

TEST_F(NowPlayingTest, TheLengthEndsEveryLine) {
  StartWithFile({61500, 60000});
  player->IncludeLengthInNp = true;
  player->PlayExecute();
  EXPECT_EQ(" np: Song (1:02)", Bytes());
  player->StopExecute();
  player->close();
  // " np: тишина" through the OEM conversion: F2 E8 F8 E8 ED E0 read as Є ш ° ш э р.
  EXPECT_EQ(" np: \xAA\xF8\xB0\xF8\xFD\xF0 (1:02)", Bytes());
}

TEST_F(NowPlayingTest, AtCloseWhilePlayingThePlayingLineStays) {
  StartWithFile();
  player->PlayExecute();
  player->close();
  EXPECT_EQ(" np: Song", Bytes());
  EXPECT_FALSE(drive->Playing());
}

TEST_F(NowPlayingTest, NothingIsWrittenWhenSwitchedOffOrWithoutADisc) {
  StartWithFile();
  player->UseNp = false;
  player->PlayExecute();
  player->close();
  EXPECT_FALSE(QFile::exists(npFile));
  player.reset();

  drive = AddDrive('D', {60000});
  drive->SetDoorOpen(true);
  Start();
  player->UseNp = true;
  player->NpFileName = npFile;
  player->close();
  EXPECT_FALSE(QFile::exists(npFile));
}

TEST_F(NowPlayingTest, DeleteOnExitDeletesWhetherOrNotTheFileIsUsed) {
  StartWithFile();
  player->PlayExecute();
  ASSERT_TRUE(QFile::exists(npFile));
  player->UseNp = false;
  player->DeleteNpOnExit = true;
  player->close();
  EXPECT_FALSE(QFile::exists(npFile));
}

TEST_F(NowPlayingTest, StepsWriteOnlyWhenPlayResumes) {
  StartWithFile();
  player->UseOemCodepage = false;
  player->NextExecute();
  EXPECT_FALSE(QFile::exists(npFile)) << "a step while stopped writes nothing";
  player->PlayExecute();
  player->NextExecute();
  EXPECT_EQ(Ansi(" np: Дорожка №3"), Bytes());
}

TEST_F(NowPlayingTest, AFailedWriteIsShownAndTheCommandGoesOn) {
  StartWithFile();
  player->NpFileName = folder.file(QStringLiteral("missing/np.txt"));
  player->PlayExecute();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(MessageKind::Error, messages[0].kind);
  EXPECT_TRUE(messages[0].text.startsWith(player->NpFileName + QStringLiteral(": ")))
      << messages[0].text.toStdString();
  EXPECT_EQ(player->NpFileName + QStringLiteral(": папка не существует"), messages[0].text);
  EXPECT_TRUE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("воспр."), State());
}

TEST_F(NowPlayingTest, ThePollRewritesTheFileWhenTheTrackChangesOrTheRunEnds) {
  StartWithFile({10000, 10000});
  player->UseOemCodepage = false;
  player->PlayExecute();
  for (int i = 0; i < 9; ++i) Tick();
  EXPECT_EQ(" np: Song", Bytes());
  Tick();  // the device moved on into track 2 by itself
  EXPECT_EQ(Ansi(" np: Дорожка №2"), Bytes());
  for (int i = 0; i < 10; ++i) Tick();  // the end of the disc
  ASSERT_FALSE(player->Timer1->isActive());
  EXPECT_EQ(Ansi(" np: Song [остановлено]"), Bytes()) << "as a stop would write it";
}

TEST_F(NowPlayingTest, AJumpOfThePollIsWrittenByThePlayItResumes) {
  StartWithFile({10000, 10000, 10000});
  player->UseOemCodepage = false;
  SetOrder({1, 3, 2});
  player->PlayExecute();
  for (int i = 0; i < 8; ++i) Tick();
  EXPECT_EQ(Ansi(" np: Дорожка №3"), Bytes());
}

}  // namespace
