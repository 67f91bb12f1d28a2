// Start-up: the drive box, the drive choice, opening the device and loading the disc.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/codepage.h"
#include "playerfixture.h"

using namespace sorvo;
using namespace sorvo::platform;
using namespace sorvo::drives;

namespace {

// Runs the player's start against simulated drives and compares the outcome with what the user
// would see. Drives, catalogue files and stored settings have to be in place before Start, since
// the choice of drive and the loading of the disc happen inside it. Afterwards the tests read the
// player's fields and status panels, the messages gathered by the fixture and the drive's log of
// device commands. Where one test starts several players, it destroys the previous one first.
class StartupTest : public test::PlayerFixture {
 protected:
  // The state shared by a missing drive, an open tray and a disc without audio. DeviceID and
  // TrayClosed differ between these cases, so they are left to the callers. Eject has to stay
  // enabled, or the user could not close the tray from here.
  void ExpectNoDiscState() {
    EXPECT_TRUE(player->NoDisc);
    EXPECT_EQ(nullptr, player->CD);
    EXPECT_EQ(QStringLiteral("<отсутствует аудио компакт-диск>"), player->TitleST->toolTip());
    EXPECT_EQ(QStringLiteral("0/0"), player->StatusText(player::kTrackPanel));
    EXPECT_EQ(QStringLiteral("00:00"), player->StatusText(player::kTrackLengthPanel));
    EXPECT_EQ(QStringLiteral("00:00"), player->StatusText(player::kDiscLengthPanel));
    EXPECT_EQ(QStringLiteral("готов"), State());
    EXPECT_EQ(QStringLiteral("00000000"), player->LoadedIdent);
    EXPECT_FALSE(player->Play->isEnabled());
    EXPECT_FALSE(player->Slider->isEnabled());
    EXPECT_TRUE(player->Eject->isEnabled());
    EXPECT_EQ(QStringLiteral("Sorvo CD-Player"), ApplicationTitle());
  }
};

TEST_F(StartupTest, LoadsTheDiscOfTheOnlyDrive) {
  AddDrive('D', {180000, 200500, 240000});
  Start();
  EXPECT_EQ(1, player->cbxDrives->count());
  EXPECT_EQ(QStringLiteral("D:\\"), player->cbxDrives->currentText());
  EXPECT_EQ(QStringLiteral("D:\\"), player->DefaultDrive);
  EXPECT_FALSE(player->NoDisc);
  // Stops the test on a null CD, which the next line dereferences.
  ASSERT_NE(nullptr, player->CD);
  EXPECT_EQ(player->CD->Ident, player->LoadedIdent);
  EXPECT_EQ(1, player->CurrentIndex);
  EXPECT_TRUE(player->TrayClosed);
  EXPECT_EQ(QStringLiteral("1/3"), player->StatusText(player::kTrackPanel));
  EXPECT_EQ(QStringLiteral("3:00"), player->StatusText(player::kTrackLengthPanel));
  // The tracks add up to 620500 ms, which is 10:20 and a half; the half second is dropped, not
  // rounded up.
  EXPECT_EQ(QStringLiteral("10:20"), player->StatusText(player::kDiscLengthPanel));
  EXPECT_EQ(QStringLiteral("готов"), State());
  EXPECT_EQ(QStringLiteral("01. Дорожка №1 (3:00)"), player->TitleST->toolTip());
  EXPECT_EQ(QStringLiteral("1. Дорожка №1 - Sorvo CD-Player"), ApplicationTitle());
  EXPECT_TRUE(player->Play->isEnabled());
  EXPECT_TRUE(player->Slider->isEnabled());
  // The slider counts whole seconds of the current track, so 180000 ms give 180.
  EXPECT_EQ(180, player->Slider->MaxValue());
  EXPECT_FALSE(player->Timer1->isActive());
  EXPECT_TRUE(messages.empty());
}

TEST_F(StartupTest, AKnownDiscShowsItsCatalogueTitle) {
  VirtualDisc disc = VirtualDisc::Audio({180000, 200000});
  disc.identity = "0A0B0C0D";
  AddDrive('D', disc);
  // The catalogue finds a disc by a file named after its identity, and the text is stored in code
  // page 1251, hence the conversion. The file has to exist before Start loads the disc.
  ASSERT_TRUE(test::WriteFileBytes(
      catalogue.file(QStringLiteral("0A0B0C0D")),
      Utf8ToCp1251("[Disc]\r\nIdent=0A0B0C0D\r\nArtist=Ансамбль\r\n[Track1]\r\nTitle=Утро\r\n")));
  Start();
  EXPECT_EQ(QStringLiteral("01. Утро (3:00)"), player->TitleST->toolTip());
  EXPECT_EQ(QStringLiteral("Ансамбль"), player->CD->Artist());
}

TEST_F(StartupTest, NoDriveAtAll) {
  Start();
  EXPECT_EQ(0, player->cbxDrives->count());
  EXPECT_TRUE(player->DefaultDrive.isEmpty());
  EXPECT_EQ(-1, player->DeviceID);
  ExpectNoDiscState();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(QStringLiteral("Не удалось открыть устройство"), messages[0].text);
}

TEST_F(StartupTest, OpenTrayOrDataDiscGiveTheNoDiscStateWithoutMessage) {
  for (const bool dataDisc : {false, true}) {
    SCOPED_TRACE(dataDisc ? "data disc" : "open tray");
    DriveTable::Instance().Clear();
    // The data disc has one track of 300000 ms whose flag is false, so there is a disc in the
    // drive but nothing to play.
    auto drive = dataDisc
                     ? AddDrive('D', VirtualDisc{{{300000, false}}, std::nullopt, std::nullopt, {}})
                     : AddDrive('D', {180000});
    if (!dataDisc) drive->SetDoorOpen(true);
    messages.clear();
    Start();
    ExpectNoDiscState();
    // The device does open in both passes; only the disc is missing, which is why no message
    // appears, unlike a start without a drive.
    EXPECT_NE(-1, player->DeviceID);
    EXPECT_EQ(dataDisc, player->TrayClosed);
    EXPECT_TRUE(messages.empty());
    player.reset();
  }
}

TEST_F(StartupTest, ADriveThatAlreadyPlaysIsAdopted) {
  AddDrive('D', {180000, 200000});
  auto e = AddDrive('E', {100000, 100000, 100000});
  auto f = AddDrive('F', {100000, 100000});
  e->StartPlaying(150000);
  f->StartPlaying(2000);
  // The stored default names the idle D:, yet a drive that is already playing wins over it. E: and
  // F: both play, and the first of them is taken.
  StoreSetting("Default drive", "D:\\");
  Start();
  EXPECT_EQ(QStringLiteral("E:\\"), player->DefaultDrive);
  EXPECT_EQ(QStringLiteral("E:\\"), player->cbxDrives->currentText());
  EXPECT_EQ(3, player->CD->TrackCount);
  EXPECT_TRUE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("воспр."), State());
  EXPECT_TRUE(e->Playing());
}

TEST_F(StartupTest, AStoredOrderStartsAtItsFirstTrack) {
  VirtualDisc disc = VirtualDisc::Audio({180000, 200000, 240000});
  disc.identity = "0A0B0C0D";
  auto drive = AddDrive('D', disc);
  ASSERT_TRUE(test::WriteFileBytes(catalogue.file(QStringLiteral("0A0B0C0D")),
                                   "[Disc]\r\nIdent=0A0B0C0D\r\nPlaylist=3 1 2\r\n"));
  Start();
  EXPECT_EQ(QStringLiteral("3/3"), player->StatusText(player::kTrackPanel));
  // Track 3 starts after the 2000 ms lead-in and the first two tracks: 2000 + 180000 + 200000 =
  // 382000. The drive is positioned there but does not play.
  EXPECT_EQ(382000u, drive->CurrentPositionMs());
  EXPECT_EQ(QStringLiteral("готов"), State());
}

TEST_F(StartupTest, AStartWithACommandLineOpensNoDeviceWhileCreating) {
  auto drive = AddDrive('D', {180000, 200000, 240000});
  for (const QStringList& arguments :
       {QStringList{QStringLiteral("/GOTO"), QStringLiteral("D:\\Track03.cda")},
        QStringList{QStringLiteral("/OPEN"), QStringLiteral("D:\\Track03.cda")}}) {
    // Both passes share one drive, so its log is emptied to keep the count of MCI_OPEN to the
    // current start.
    drive->ClearLog();
    Start(arguments);
    EXPECT_EQ(0, drive->CountOf(MCI_OPEN));
    EXPECT_EQ(-1, player->DeviceID);
    EXPECT_EQ(-1, player->cbxDrives->currentIndex());
    EXPECT_TRUE(player->DefaultDrive.isEmpty());
    player.reset();
  }
}

TEST_F(StartupTest, ANumberThatIsNoNumberIsReportedAtCreation) {
  AddDrive('D', {180000});
  // The track number is read from between "Track" and ".cda", here "xy". The error quotes that
  // piece, and no device is opened.
  Start({QStringLiteral("/PLAY"), QStringLiteral("D:\\Trackxy.cda")});
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(MessageKind::Error, messages[0].kind);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("'xy'"))) << messages[0].text.toStdString();
  EXPECT_EQ(-1, player->DeviceID);
}

TEST_F(StartupTest, CloseWithoutDeviceAndWithOne) {
  auto drive = AddDrive('D', {180000});
  Start();
  player->PlayExecute();
  EXPECT_TRUE(drive->Playing());
  player->close();
  EXPECT_FALSE(drive->Playing()) << "stop on exit is on by default";
  // Each open must be matched by a close once the window is closed, while the player object itself
  // still exists.
  EXPECT_EQ(0, drive->CountOf(MCI_OPEN) - drive->CountOf(MCI_CLOSE));
}

}  // namespace
