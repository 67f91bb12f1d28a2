// A disc image that stops being readable while it plays: the play ends as the device's failure,
// told once, and the transport works on. Played through the real image drive into a sound output
// the test controls, followed by the window's own poll.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "device/cdaudio.h"
#include "drives/cdiodrive.h"
#include "drives/imagesource.h"
#include "playerfixture.h"
#include "support/image_testdisc.h"
#include "support/manualsink.h"

using namespace sorvo;
using namespace sorvo::drives;

namespace {

class UnreadableImageTest : public test::PlayerFixture {
 protected:
  // Three tracks of three seconds.
  const test::TestImage image{{{225, 441}, {225, 882}, {225, 1764}}, "", false};

  void StartOnImage() {
    sheet = test::WriteTestImage(images.path().toStdString(), image, "unreadable");
    data = std::filesystem::path(sheet).replace_extension(".bin");
    std::string error;
    auto medium = OpenImageMedium(sheet, error);
    ASSERT_TRUE(medium) << error;
    DriveTable::Instance().Install(
        'D',
        std::make_shared<CdioDrive>(std::make_unique<ImageSource>(sheet, std::move(medium)), sheet,
                                    [this](std::string&) -> std::unique_ptr<audio::AudioSink> {
                                      const std::lock_guard lock(outputsMutex);
                                      outputs.push_back(std::make_shared<test::ManualOutput>());
                                      return std::make_unique<test::ManualSink>(outputs.back());
                                    }));
    Start();
    player->AutoPlay = false;
    ASSERT_TRUE(player->CD);
  }

  // Lets every output hear all it was given at once, and runs the poll, until `done` or a
  // generous deadline.
  bool PlayOutUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      {
        const std::lock_guard lock(outputsMutex);
        for (const auto& out : outputs) {
          const std::lock_guard outLock(out->mutex);
          out->room = std::int64_t{1} << 40;
          out->played = out->Written();
          out->changed.notify_all();
        }
      }
      if (player->Timer1->isActive()) player->Timer1Timer();
      ProcessEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  test::TempDir images;
  std::string sheet;
  std::filesystem::path data;
  std::mutex outputsMutex;
  std::vector<std::shared_ptr<test::ManualOutput>> outputs;
};

TEST_F(UnreadableImageTest, ADataFileCutShortEndsThePlayWithTheDevicesMessageOnce) {
  StartOnImage();
  player->PlayExecute();
  ASSERT_EQ(QStringLiteral("воспр."), State());
  ASSERT_TRUE(player->Timer1->isActive());

  std::filesystem::resize_file(data, 0);
  const QString readFailed = device::ErrorText(MCIERR_READ_FAILED);
  ASSERT_TRUE(PlayOutUntil([&] { return !player->Timer1->isActive(); }))
      << "the player still says " << State().toStdString() << " after its play failed";
  EXPECT_EQ(QStringLiteral("стоп"), State()) << "the state follows the device";
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(readFailed, messages[0].text);

  // Nothing more is told while nothing plays.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ProcessEvents();
  EXPECT_EQ(1u, messages.size());

  player->NextExecute();
  EXPECT_EQ(2, player->CurrentTrackIndex() + 1) << "Next moves on";
  EXPECT_EQ(QStringLiteral("стоп"), State());
  EXPECT_EQ(1u, messages.size());

  // Play tries again and, the file being still empty, says so again.
  player->PlayExecute();
  EXPECT_TRUE(PlayOutUntil([&] { return !player->Timer1->isActive(); }));
  EXPECT_EQ(QStringLiteral("стоп"), State());
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ(readFailed, messages[1].text);

  // The file back whole: the next Play plays.
  test::WriteTestImage(images.path().toStdString(), image, "unreadable");
  player->PlayExecute();
  EXPECT_TRUE(PlayOutUntil([&] { return player->CurrentTrackIndex() + 1 == 3; }));
  EXPECT_EQ(QStringLiteral("воспр."), State());
  EXPECT_EQ(2u, messages.size());
}

}  // namespace
