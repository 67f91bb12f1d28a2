// A start by the desktop for an audio CD (cdda:// address or device path) reaches the drive that
// device belongs to, as a /DRIVE start does.
#include <gtest/gtest.h>

#include <QFile>

#include "player/desktopstart.h"
#include "playerfixture.h"

using namespace sorvo;

namespace {

// Sets up drives D and E with device files in a temp folder, so the mapping from device to drive
// letter can be tested without real hardware.
class DesktopStartTest : public test::PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    // Two drives whose devices lie in a folder of the test; /dev/cdrom-like links name them too.
    for (const char* name : {"sr0", "sr1"}) {
      // A plain empty file stands in for the device node; it is created by opening it and closed
      // at the end of each pass.
      QFile device(devices.file(QString::fromLatin1(name)));
      ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(
        QFile::link(devices.file(QStringLiteral("sr1")), devices.file(QStringLiteral("cdrom"))));
    AddDrive('D', {60000, 70000});
    auto second =
        std::make_shared<drives::VirtualDrive>(drives::VirtualDisc::Audio({50000}), clock);
    drives::DriveTable::Instance().Install('E', second,
                                           devices.file(QStringLiteral("sr1")).toStdString());
    // Installs the driver D already has once more, this time with its device path, which is what
    // an address is matched against.
    drives::DriveTable::Instance().Install('D', drives::DriveTable::Instance().Driver('D'),
                                           devices.file(QStringLiteral("sr0")).toStdString());
    eDrive = second;
  }
  QStringList Map(const QStringList& arguments) {
    return player::DesktopStartArguments(arguments, devices.path());
  }

  test::TempDir devices;
  // The same object the drive table holds for E, so a test can ask it directly whether it plays.
  std::shared_ptr<drives::VirtualDrive> eDrive;
};

TEST_F(DesktopStartTest, AddressesAndDevicesBecomeTheDrivesRoot) {
  const QString sr1 = devices.file(QStringLiteral("sr1"));
  struct Case {
    QStringList arguments;
    QStringList expected;
  };
  const QStringList driveE = {QStringLiteral("/DRIVE"), QStringLiteral("E:\\")};
  // The cdrom link has to be followed to sr1 and so gives E. A device after /drive is replaced
  // whatever the case of the switch, but after /PLAY it stays as it is, and sr9, which no drive
  // owns, is passed on untouched.
  const std::vector<Case> cases = {
      {{QStringLiteral("cdda://sr1/")}, driveE},
      {{QStringLiteral("cdda://sr1")}, driveE},
      {{QStringLiteral("cdda://") + sr1}, driveE},
      {{sr1}, driveE},
      {{QStringLiteral("file://") + sr1}, driveE},
      {{devices.file(QStringLiteral("cdrom"))}, driveE},
      {{QStringLiteral("/drive"), sr1}, driveE},
      {{QStringLiteral("cdda://sr0/")}, {QStringLiteral("/DRIVE"), QStringLiteral("D:\\")}},
      // Not ours, or not a device: unchanged.
      {{QStringLiteral("cdda://sr9/")}, {QStringLiteral("cdda://sr9/")}},
      {{QStringLiteral("/PLAY"), QStringLiteral("D:\\Track02.cda")},
       {QStringLiteral("/PLAY"), QStringLiteral("D:\\Track02.cda")}},
      {{QStringLiteral("/DRIVE"), QStringLiteral("E:\\")}, driveE},
      {{QStringLiteral("/PLAY"), sr1}, {QStringLiteral("/PLAY"), sr1}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, Map(c.arguments)) << c.arguments.join(u' ').toStdString();
  }
}

TEST_F(DesktopStartTest, TheDesktopsStartPlaysTheDiscInThatDrive) {
  // The default drive is D, so ending up on E can come only from the start arguments.
  StoreSetting("Default drive", "D:\\");
  Start(Map({QStringLiteral("cdda://sr1/")}));
  ProcessEvents();
  EXPECT_EQ(QStringLiteral("E:\\"), player->cbxDrives->currentText());
  EXPECT_TRUE(eDrive->Playing()) << "as a /DRIVE start, the drive's disc plays";
}

}  // namespace
