// The end of the disc as it is heard: the real image drive plays into a private PulseAudio's null
// sink through the server's own stream, the window's timers run, and the null sink's monitor
// tells what was heard. The time follows the sound to the last sample, and only then does the
// player stand at the first track, ready.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "drives/cdiodrive.h"
#include "drives/imagesource.h"
#include "playerfixture.h"
#include "support/image_testdisc.h"
#include "support/privatepulse.h"

using namespace sorvo;
using namespace sorvo::drives;

namespace {

using Clock = std::chrono::steady_clock;

// The frames from the first loud sample the monitor gave since `since` to its last.
std::int64_t LoudSpanSince(const test::MonitorRecording& monitor, Clock::time_point since) {
  std::int64_t frame = 0, first = -1, last = -1;
  for (const auto& piece : monitor.Pieces()) {
    if (piece.at < since) continue;
    for (std::size_t i = 0; i + 1 < piece.samples.size(); i += 2, ++frame) {
      if (std::abs(int{piece.samples[i]}) > 1000) {
        if (first < 0) first = frame;
        last = frame;
      }
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

class DiscEndSoundTest : public test::PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    ASSERT_TRUE(pulse_.Error().isEmpty()) << pulse_.Error().toStdString();
    setenv("SORVOCDPLAYER_OUTPUT", "pulse", 1);
  }
  void TearDown() override {
    PlayerFixture::TearDown();
    unsetenv("SORVOCDPLAYER_OUTPUT");
  }

  test::PrivatePulse pulse_;
  test::TempDir images_;
};

TEST_F(DiscEndSoundTest, TheTimeFollowsTheSoundToTheEndAndThePlayerIsReadyOnlyThen) {
  // One three-second track: the server takes the whole play long before it is heard.
  constexpr std::int64_t kTrackMs = 3000;
  const std::string sheet =
      test::WriteTestImage(images_.path().toStdString(), {{{225, 441}}, "", false}, "end");
  std::string error;
  auto medium = OpenImageMedium(sheet, error);
  ASSERT_TRUE(medium) << error;
  DriveTable::Instance().Install(
      'D', std::make_shared<CdioDrive>(std::make_unique<ImageSource>(sheet, std::move(medium)),
                                       sheet, audio::DefaultSinks()));
  Start();
  player->AutoPlay = false;
  ASSERT_TRUE(player->CD);
  // Where the device stood at each tick of the poll, taken as the tick has run.
  std::vector<std::int64_t> ticks;
  QObject::connect(player->Timer1, &QTimer::timeout, [&] {
    if (State() == QStringLiteral("воспр.")) ticks.push_back(player->Status->PositionMs());
  });

  struct Case {
    const char* sink;
    int readerLatencyMs;
    // Whether the monitor gives back exactly what was heard: a reader with a long latency gets
    // what the sink mixed ahead and took back again.
    bool monitorIsExact;
  };
  for (const Case& c :
       {Case{"plays in small pieces for a reader that asks for 10 ms", 10, true},
        Case{"takes more than a second ahead, as a desktop's sound card does", 1500, false}}) {
    const test::MonitorRecording monitor(c.readerLatencyMs);
    // The first play opens the stream; the later ones play on it again after the end of the
    // disc made it ready for the next play.
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(testing::Message() << "the sink " << c.sink << ", run " << run);
      ticks.clear();
      const Clock::time_point start = Clock::now();
      player->PlayExecute();
      ASSERT_EQ(QStringLiteral("воспр."), State());
      while (State() == QStringLiteral("воспр.") &&
             Clock::now() - start < std::chrono::seconds(15)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_EQ(QStringLiteral("готов"), State()) << "the run did not end by itself";
      EXPECT_FALSE(player->Timer1->isActive());
      EXPECT_EQ(1, player->CurrentIndex);
      EXPECT_EQ(QStringLiteral("0:00"), player->Label1->text());
      // Each tick found the device further on: the time never stood while the track played.
      ASSERT_FALSE(ticks.empty());
      for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_GT(ticks[i], ticks[i - 1]) << "the time stood at tick " << i + 1;
      }
      EXPECT_LT(ticks.back(), kTrackMs);
      if (!c.monitorIsExact) continue;
      // The end of the run silences the stream: had it come early, the track would be cut.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_NEAR(LoudSpanSince(monitor, start), kTrackMs * 44100 / 1000, 441)
          << "the end of the run cut the track's sound";
    }
  }
}

}  // namespace
