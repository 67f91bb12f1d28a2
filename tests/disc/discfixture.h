#pragma once
// A virtual drive D: with a disc, an open device on it, and a private catalogue folder.
#include <gtest/gtest.h>

#include <memory>

#include "device/cdaudio.h"
#include "disc/cditems.h"
#include "platform/drivetable.h"
#include "platform/virtualdrive.h"
#include "support/tempdir.h"

namespace sorvo::test {

class DiscFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    drive = std::make_shared<platform::VirtualDrive>(
        platform::VirtualDisc::Audio({180000, 200000, 240000}),
        std::make_shared<platform::ManualClock>());
    platform::DriveTable::Instance().Clear();
    platform::DriveTable::Instance().Install('D', drive);
    ASSERT_EQ(0u, device::OpenCdAudio("D:", deviceId));
    disc::TCD::SetCatalogueFolder(catalogue.path());
  }
  void TearDown() override {
    device::CloseDevice(deviceId, true);
    platform::DriveTable::Instance().Clear();
    disc::TCD::SetCatalogueFolder(QString());
  }

  void InsertDisc(platform::VirtualDisc disc) { drive->InsertDisc(std::move(disc)); }

  std::shared_ptr<platform::VirtualDrive> drive;
  std::int32_t deviceId = -1;
  TempDir catalogue;
};

}  // namespace sorvo::test
