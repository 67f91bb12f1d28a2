#pragma once
// A virtual drive D: with a disc, an open device on it, and a private catalogue folder.
#include <gtest/gtest.h>

#include <memory>

#include "device/cdaudio.h"
#include "disc/cditems.h"
#include "drives/drivetable.h"
#include "support/scripteddrive.h"
#include "support/tempdir.h"

namespace sorvo::test {

class DiscFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    drive = std::make_shared<ScriptedDrive>(drives::VirtualDisc::Audio({180000, 200000, 240000}),
                                            std::make_shared<drives::ManualClock>());
    drives::DriveTable::Instance().Clear();
    drives::DriveTable::Instance().Install('D', drive);
    ASSERT_EQ(0u, device::OpenCdAudio("D:", deviceId));
    disc::TCD::SetCatalogueFolder(catalogue.path());
  }
  void TearDown() override {
    device::CloseDevice(deviceId, true);
    drives::DriveTable::Instance().Clear();
    disc::TCD::SetCatalogueFolder(QString());
  }

  void InsertDisc(drives::VirtualDisc disc) { drive->InsertDisc(std::move(disc)); }
  // Three tracks of 3:00, 3:20 and 4:00 whose catalogue file is "2C1E0A03".
  void InsertCatalogueDisc() {
    drives::VirtualDisc disc = drives::VirtualDisc::Audio({180000, 200000, 240000});
    disc.identity = "2C1E0A03";
    InsertDisc(std::move(disc));
  }

  std::shared_ptr<ScriptedDrive> drive;
  std::int32_t deviceId = -1;
  TempDir catalogue;
};

}  // namespace sorvo::test
