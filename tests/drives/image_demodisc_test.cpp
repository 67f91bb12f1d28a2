// The demo disc that the build synthesises beside the player: the real drive must read it, and
// its catalogue file must describe it under the identity the drive reports.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <fstream>
#include <iterator>

#include "drives/drivetable.h"
#include "drives/mci.h"
#include "drives/realdrive.h"

namespace sorvo::drives {
namespace {

TEST(DemoDiscTest, TheDriveReadsTheDemoDiscAndItsCatalogueFileNamesIt) {
  // The tests run from tests/ in the build folder; the player and its demo disc lie one up.
  const QDir build(QCoreApplication::applicationDirPath() + "/..");
  const std::string cue = build.filePath("demodisc.cue").toStdString();
  std::string error;
  auto drive = OpenImageDrive(cue, error);
  ASSERT_TRUE(drive) << error;
  DriveTable::Instance().Clear();
  DriveTable::Instance().Install('X', drive);
  MCI_OPEN_PARMS open;
  open.lpstrDeviceType = "CDAudio";
  open.lpstrElementName = "X:";
  ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, &open), 0u);
  const MCIDEVICEID id = open.wDeviceID;
  MCI_SET_PARMS set;
  set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  ASSERT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, &set), 0u);

  MCI_STATUS_PARMS status;
  status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
  ASSERT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status), 0u);
  const std::uint32_t tracks = status.dwReturn;
  EXPECT_GE(tracks, 3u);
  for (std::uint32_t track = 1; track <= tracks; ++track) {
    status.dwItem = MCI_CDA_STATUS_TYPE_TRACK;
    status.dwTrack = track;
    ASSERT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK | MCI_WAIT, &status), 0u);
    EXPECT_EQ(status.dwReturn, MCI_CDA_TRACK_AUDIO);
    status.dwItem = MCI_STATUS_LENGTH;
    ASSERT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK | MCI_WAIT, &status), 0u);
    EXPECT_GT(status.dwReturn, 20000u) << "track " << track;
  }

  MCI_INFO_PARMS info;
  info.dwRetSize = 127;
  ASSERT_EQ(mciSendCommand(id, MCI_INFO, MCI_INFO_MEDIA_IDENTITY, &info), 0u);
  mciSendCommand(id, MCI_CLOSE, MCI_WAIT);
  DriveTable::Instance().Clear();

  std::ifstream in(build.filePath(QString::fromStdString(info.lpstrReturn)).toStdString(),
                   std::ios::binary);
  ASSERT_TRUE(in) << "no catalogue file " << info.lpstrReturn;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[Disc]\r\nIdent=" + info.lpstrReturn + "\r\n"), std::string::npos);
  // "Утренний свет" in Windows-1251.
  EXPECT_NE(text.find("Title=\xD3\xF2\xF0\xE5\xED\xED\xE8\xE9 \xF1\xE2\xE5\xF2\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("[Track3]\r\n"), std::string::npos);
}

}  // namespace
}  // namespace sorvo::drives
