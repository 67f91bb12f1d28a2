// A disc that carries CD-Text (here a CUE sheet with TITLE and PERFORMER lines) is named by it
// until the user describes it; a catalogue file, when there is one, always wins.
#include <gtest/gtest.h>

#include <QDir>
#include <string>

#include "device/cdaudio.h"
#include "disc/cditems.h"
#include "drives/drivetable.h"
#include "support/tempdir.h"
#include "support/testfiles.h"

namespace sorvo {
namespace {

constexpr int kTrackSectors = 75;
constexpr int kSectorBytes = 2352;

// Three silent tracks of a second; the lines are put into the sheet as given.
std::string Sheet(const std::string& discLines, const std::string& track1,
                  const std::string& track2, const std::string& track3) {
  std::string sheet = discLines + "FILE \"disc.bin\" BINARY\r\n";
  const std::string trackLines[] = {track1, track2, track3};
  for (int i = 0; i < 3; ++i) {
    sheet += "  TRACK 0" + std::to_string(i + 1) + " AUDIO\r\n" + trackLines[i];
    sheet += "    INDEX 01 00:0" + std::to_string(i) + ":00\r\n";
  }
  return sheet;
}

class CdTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drives::DriveTable::Instance().Clear();
    disc::TCD::SetCatalogueFolder(catalogue.path());
  }
  void TearDown() override {
    if (deviceId >= 0) device::CloseDevice(deviceId, true);
    drives::DriveTable::Instance().Clear();
    disc::TCD::SetCatalogueFolder(QString());
  }

  // Loads the disc of the sheet as the player does: the table of contents, then the catalogue.
  void Load(const std::string& sheet, disc::TCD& cd) { LoadImage("disc.cue", sheet, cd); }
  void LoadImage(const QString& name, const std::string& sheet, disc::TCD& cd) {
    if (deviceId >= 0) device::CloseDevice(deviceId, true);
    deviceId = -1;
    drives::DriveTable::Instance().Clear();
    ASSERT_TRUE(test::WriteFileBytes(images.file(name), sheet));
    ASSERT_TRUE(test::WriteFileBytes(images.file(QStringLiteral("disc.bin")),
                                     std::string(3 * kTrackSectors * kSectorBytes, '\0')));
    ASSERT_EQ(1, drives::DriveTable::Instance().AddFromDriveList("E:=" +
                                                                 images.file(name).toStdString()));
    ASSERT_EQ(0u, device::OpenCdAudio("E:", deviceId));
    cd.ReadTOC(deviceId);
    cd.LoadCatalogue();
  }

  test::TempDir images;
  test::TempDir catalogue;
  std::int32_t deviceId = -1;
};

TEST_F(CdTextTest, ASheetNamesTheDiscAndItsTracksAndNothingIsWritten) {
  disc::TCD cd;
  Load(Sheet("PERFORMER \"Ансамбль «Вечер»\"\r\nTITLE \"Café Songs\"\r\n",
             "    TITLE \"Первая\"\r\n    PERFORMER \"Someone Else\"\r\n", "",
             "    TITLE Unquoted words\r\n"),
       cd);
  EXPECT_EQ(cd.Artist(), QStringLiteral("Ансамбль «Вечер»"));
  EXPECT_EQ(cd.Album(), QStringLiteral("Café Songs"));
  ASSERT_EQ(cd.Tracks.Count(), 3);
  // The track names a performer other than the disc's.
  EXPECT_EQ(cd.Tracks.Items(0).Title(), QStringLiteral("Someone Else - Первая"));
  EXPECT_EQ(cd.Tracks.Items(1).Title(), QStringLiteral("Дорожка №2"));  // none in the sheet
  EXPECT_EQ(cd.Tracks.Items(2).Title(), QStringLiteral("Unquoted words"));
  EXPECT_TRUE(QDir(catalogue.path()).isEmpty());
}

TEST_F(CdTextTest, ASheetInTheRussianWindowsCodePageIsReadAsSuch) {
  disc::TCD cd;
  // "Кино" and "Звезда" in Windows-1251.
  Load(Sheet("PERFORMER \"\xCA\xE8\xED\xEE\"\r\n", "    TITLE \"\xC7\xE2\xE5\xE7\xE4\xE0\"\r\n", "",
             ""),
       cd);
  EXPECT_EQ(cd.Artist(), QStringLiteral("Кино"));
  EXPECT_EQ(cd.Album(), QStringLiteral("Неизвестный альбом"));
  EXPECT_EQ(cd.Tracks.Items(0).Title(), QStringLiteral("Звезда"));
}

// A track's own performer shows in its title as "Artist - Title", as a CDDB entry of various
// artists has it, from a CUE sheet and from a TOC's CD-Text alike.
TEST_F(CdTextTest, TracksThatNameTheirOwnPerformersAreTitledWithThem) {
  const std::vector<QString> expected = {QStringLiteral("Кино - Звезда"),
                                         QStringLiteral("Алиса - Дорожка №2"),
                                         QStringLiteral("Без исполнителя")};
  disc::TCD fromSheet;
  Load(Sheet("PERFORMER \"Various\"\r\nTITLE \"Сборник\"\r\n",
             "    TITLE \"Звезда\"\r\n    PERFORMER \"Кино\"\r\n", "    PERFORMER \"Алиса\"\r\n",
             "    TITLE \"Без исполнителя\"\r\n"),
       fromSheet);
  disc::TCD fromToc;
  LoadImage("disc.toc",
            "CD_DA\nCD_TEXT { LANGUAGE_MAP { 0 : EN } LANGUAGE 0 { TITLE \"Сборник\"\n"
            "PERFORMER \"Various Artists\" } }\n"
            "TRACK AUDIO\nCD_TEXT { LANGUAGE 0 { TITLE \"Звезда\" PERFORMER \"Кино\" } }\n"
            "FILE \"disc.bin\" 0 00:01:00\n"
            "TRACK AUDIO\nCD_TEXT { LANGUAGE 0 { PERFORMER \"Алиса\" } }\n"
            "FILE \"disc.bin\" 00:01:00 00:01:00\n"
            "TRACK AUDIO\nCD_TEXT { LANGUAGE 0 { TITLE \"Без исполнителя\" } }\n"
            "FILE \"disc.bin\" 00:02:00 00:01:00\n",
            fromToc);
  for (disc::TCD* cd : {&fromSheet, &fromToc}) {
    ASSERT_EQ(cd->Tracks.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cd->Tracks.Items(i).Title(), expected[i]) << i;
  }
  // A track performer that is the disc's own adds nothing.
  disc::TCD same;
  Load(
      Sheet("PERFORMER \"Кино\"\r\n", "    TITLE \"Звезда\"\r\n    PERFORMER \"кино\"\r\n", "", ""),
      same);
  EXPECT_EQ(same.Tracks.Items(0).Title(), QStringLiteral("Звезда"));
}

TEST_F(CdTextTest, TheCatalogueFileWinsOverTheDiscsText) {
  const std::string sheet = Sheet("PERFORMER \"From the disc\"\r\nTITLE \"Album\"\r\n",
                                  "    TITLE \"Disc title\"\r\n", "", "");
  {
    disc::TCD cd;
    Load(sheet, cd);
    cd.SetArtist(QStringLiteral("Typed by the user"));
    cd.Tracks.Items(0).SetTitle(QStringLiteral("Typed title"));
    cd.SaveCatalogue();
  }
  device::CloseDevice(deviceId, true);
  drives::DriveTable::Instance().Clear();
  disc::TCD cd;
  Load(sheet, cd);
  EXPECT_EQ(cd.Artist(), QStringLiteral("Typed by the user"));
  EXPECT_EQ(cd.Album(), QStringLiteral("Album"));  // saved from the CD-Text with the rest
  EXPECT_EQ(cd.Tracks.Items(0).Title(), QStringLiteral("Typed title"));
  EXPECT_EQ(cd.Tracks.Items(1).Title(), QStringLiteral("Дорожка №2"));
}

}  // namespace
}  // namespace sorvo
