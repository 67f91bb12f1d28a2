#pragma once
// A player under test: virtual drives on a manual clock, a private settings store, catalogue
// folder and socket folder, and message boxes recorded instead of shown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <memory>
#include <vector>

#include "disc/cditems.h"
#include "drives/drivetable.h"
#include "drives/virtualdrive.h"
#include "lookup/fetchedcovers.h"
#include "lookup/lookupservice.h"
#include "platform/application.h"
#include "platform/registry.h"
#include "player/mainf.h"
#include "player/streamname.h"
#include "support/scripteddrive.h"
#include "support/tempdir.h"
#include "support/testfiles.h"

namespace sorvo::test {

struct ShownMessage {
  platform::MessageKind kind;
  QString text;
};

class PlayerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // No player test reaches the public disc services, whatever it switches on.
    for (const lookup::LookupService* service : lookup::LookupServices()) {
      qputenv(service->UrlVariable().constData(),
              QStringLiteral("http://127.0.0.1:9/%1").arg(service->Key()).toUtf8());
    }
    // What the cover service said in an earlier test is not known to this one.
    lookup::ForgetFetchedCovers();
    disc::TCD::SetCatalogueFolder(catalogue.path());
    drives::DriveTable::Instance().Clear();
    clock = std::make_shared<drives::ManualClock>();
    previousPresenter =
        platform::SetMessagePresenter([this](platform::MessageKind kind, const QString& text) {
          messages.push_back({kind, text});
        });
  }

  void TearDown() override {
    if (player) player->close();
    player.reset();
    platform::SetMessagePresenter(previousPresenter);
    drives::DriveTable::Instance().Clear();
    disc::TCD::SetCatalogueFolder(QString());
  }

  // A drive with a disc of these track lengths (or an empty one).
  std::shared_ptr<ScriptedDrive> AddDrive(char letter, std::optional<drives::VirtualDisc> disc) {
    auto drive = std::make_shared<ScriptedDrive>(std::move(disc), clock);
    drives::DriveTable::Instance().Install(letter, drive);
    return drive;
  }
  std::shared_ptr<ScriptedDrive> AddDrive(char letter, std::vector<std::uint32_t> lengths) {
    return AddDrive(letter, drives::VirtualDisc::Audio(lengths));
  }

  // Stored settings for the next start, in the settings key of the current user.
  void StoreSetting(const std::string& name, std::int32_t value) {
    platform::Registry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\SorvoSoftware\\CDPlayer\\1.0", true));
    registry.WriteInteger(name, value);
  }
  void StoreSetting(const std::string& name, const std::string& value) {
    platform::Registry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\SorvoSoftware\\CDPlayer\\1.0", true));
    registry.WriteString(name, value);
  }

  player::TMainF& Start(const QStringList& arguments = {}) {
    player = std::make_unique<player::TMainF>(arguments);
    // As the program is assembled: the sound stream's name follows the track.
    player::NameStreamAfterTrack(*player->Status);
    return *player;
  }
  // Lets queued messages and events run.
  static void ProcessEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  QString State() const { return player->StatusText(player::kStatePanel); }

  TempDir config;
  TempDir runtime;
  TempDir catalogue;
  std::shared_ptr<drives::ManualClock> clock;
  std::unique_ptr<player::TMainF> player;
  std::vector<ShownMessage> messages;
  platform::MessagePresenter previousPresenter;
};

}  // namespace sorvo::test
