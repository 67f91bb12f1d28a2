// The now-playing file: its exact bytes for each state and option, the writes at close, and the
// rewrites when the poll moves to another track or ends the run.
#include <gtest/gtest.h>

#include <QDir>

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

  test::TempDir folder;
  QString npFile = folder.file(QStringLiteral("np.txt"));
};

TEST_F(NowPlayingTest, TheDefaultLinesByteForByte) {
  StartWithFile();
  ASSERT_EQ(player::NpEncoding::Utf8, player->NowPlayingEncoding());
  ASSERT_TRUE(player->ReplaceRussianH);
  player->PlayExecute();
  EXPECT_EQ(" np: Song", Bytes()) << "no line end";
  player->PauseExecute();
  EXPECT_EQ(" np: Song [\xD0\xBF\xD0\xB0\xD1\x83\xD0\xB7\xD0\xB0]", Bytes()) << "UTF-8";
  player->StopExecute();
  EXPECT_EQ(" np: Song [пауза]", Bytes()) << "a stop after a pause writes the paused line";
  player->Paused = false;
  player->StopExecute();
  EXPECT_EQ(" np: Song [остановлено]", Bytes());
  EXPECT_EQ(QStringList{QStringLiteral("np.txt")}, QDir(folder.path()).entryList(QDir::Files))
      << "nothing is left beside the file";
}

TEST_F(NowPlayingTest, TheCapitalEnInEachEncoding) {
  StartWithFile();
  // "НОТА" is D0 9D D0 9E D0 A2 D0 90 in UTF-8 and CD CE D2 C0 in Windows-1251; read as the OEM
  // page those are the box drawing characters ═ ╬ ╥ └, which the ANSI page has no place for:
  // they get the system's best fit = + T L.
  player->CD->Tracks.Items(0).SetTitle(QStringLiteral("НОТА"));
  using player::NpEncoding;
  struct Case {
    bool replaceH;
    NpEncoding encoding;
    std::string line;
  };
  for (const Case& c : std::vector<Case>{
           {false, NpEncoding::Utf8, " np: \xD0\x9D\xD0\x9E\xD0\xA2\xD0\x90"},
           {true, NpEncoding::Utf8, " np: H\xD0\x9E\xD0\xA2\xD0\x90"},
           {false, NpEncoding::Windows, " np: \xCD\xCE\xD2\xC0"},
           {true, NpEncoding::Windows, " np: H\xCE\xD2\xC0"},
           {false, NpEncoding::Oem, " np: =+TL"},
           {true, NpEncoding::Oem, " np: H+TL"},
       }) {
    SCOPED_TRACE(testing::Message()
                 << "H " << c.replaceH << ", encoding " << static_cast<int>(c.encoding));
    player->ReplaceRussianH = c.replaceH;
    player->SetNowPlayingEncoding(c.encoding);
    player->PlayExecute();
    EXPECT_EQ(c.line, Bytes());
  }
  // Nearly every capital letter goes through the best fit in the OEM choice, and so does the
  // paused line's "[пауза]": EF E0 F3 E7 E0 read as the OEM page are я р є ч р, which the ANSI
  // page writes FF F0 BA F7 F0.
  player->CD->Tracks.Items(0).SetTitle(QStringLiteral("АВЖЙСЯщюё№"));
  player->PlayExecute();
  EXPECT_EQ(" np: \x4C\x54\xA6\xE3\x54\x2D\x95\xA6\xAC\xA6", Bytes());
  player->PauseExecute();
  EXPECT_EQ(" np: \x4C\x54\xA6\xE3\x54\x2D\x95\xA6\xAC\xA6 [\xFF\xF0\xBA\xF7\xF0]", Bytes());
}

TEST_F(NowPlayingTest, TheFormatKnowsOnlyPercentOne) {
  StartWithFile();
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
    EXPECT_EQ(c.line, Bytes());
  }
  // The title is the title format's.
  player->NpWhilePlaying = QStringLiteral("%1");
  player->TitleFormat = QStringLiteral("%2 (%1)");
  player->PlayExecute();
  EXPECT_EQ("Song (Hеизвестный исполнитель)", Bytes());
}

TEST_F(NowPlayingTest, TheLengthEndsEveryLine) {
  StartWithFile({61500, 60000});
  player->IncludeLengthInNp = true;
  player->PlayExecute();
  EXPECT_EQ(" np: Song (1:02)", Bytes());
  player->StopExecute();
  player->close();
  EXPECT_EQ(" np: тишина (1:02)", Bytes());
}

TEST_F(NowPlayingTest, AtCloseWhilePlayingTheExitLineReplacesThePlayingOne) {
  StartWithFile();
  player->PlayExecute();
  EXPECT_EQ(" np: Song", Bytes());
  player->close();
  EXPECT_FALSE(drive->Playing());
  EXPECT_EQ(" np: тишина", Bytes()) << "nothing plays once the program has ended";
}

// A disc taken out while it plays ends its sound as an exit does: a reader must not be told
// that a track still plays.
TEST_F(NowPlayingTest, TakingTheDiscOutWritesTheStoppedLineOrRemovesTheFile) {
  for (const bool deleteOnExit : {false, true}) {
    SCOPED_TRACE(deleteOnExit ? "deleted at exit" : "kept at exit");
    StartWithFile();
    player->DeleteNpOnExit = deleteOnExit;
    player->PlayExecute();
    ASSERT_EQ(" np: Song", Bytes());
    drive->RemoveDisc();
    player->Timer4Timer();
    ASSERT_TRUE(player->NoDisc);
    if (deleteOnExit) {
      EXPECT_FALSE(QFile::exists(npFile));
    } else {
      EXPECT_EQ(" np: Song [остановлено]", Bytes());
    }
    player->close();
    player.reset();
    QFile::remove(npFile);
  }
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
  player->NextExecute();
  EXPECT_FALSE(QFile::exists(npFile)) << "a step while stopped writes nothing";
  player->PlayExecute();
  player->NextExecute();
  EXPECT_EQ(" np: Дорожка №3", Bytes());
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
  player->PlayExecute();
  for (int i = 0; i < 9; ++i) Tick();
  EXPECT_EQ(" np: Song", Bytes());
  Tick();  // the device moved on into track 2 by itself
  EXPECT_EQ(" np: Дорожка №2", Bytes());
  for (int i = 0; i < 10; ++i) Tick();  // the end of the disc
  ASSERT_FALSE(player->Timer1->isActive());
  EXPECT_EQ(" np: Song [остановлено]", Bytes()) << "as a stop would write it";
}

TEST_F(NowPlayingTest, AJumpOfThePollIsWrittenByThePlayItResumes) {
  StartWithFile({10000, 10000, 10000});
  SetOrder({1, 3, 2});
  player->PlayExecute();
  for (int i = 0; i < 8; ++i) Tick();
  EXPECT_EQ(" np: Дорожка №3", Bytes());
}

}  // namespace
