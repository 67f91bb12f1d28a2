// A play hands its sound output whole periods: each write fills one, so the output, the sound
// library and the server wake once a period. Only the end of the disc comes short.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "drives/audioplayback.h"
#include "drives/imagesource.h"
#include "support/image_testdisc.h"
#include "support/tempdir.h"

namespace sorvo::drives {
namespace {

// Takes everything at once and notes the size of each write.
struct Written {
  std::mutex mutex;
  std::vector<long> sizes;
  std::vector<std::int16_t> samples;
};

class RecordingSink final : public audio::AudioSink {
 public:
  RecordingSink(std::shared_ptr<Written> written, long period)
      : written_(std::move(written)), period_(period) {}
  long PeriodFrames() const override { return period_; }
  long Write(const std::int16_t* samples, long frames) override {
    const std::lock_guard lock(written_->mutex);
    written_->sizes.push_back(frames);
    written_->samples.insert(written_->samples.end(), samples, samples + frames * 2);
    return frames;
  }
  bool WaitPlayedOut() override { return true; }
  std::int64_t Played() override {
    const std::lock_guard lock(written_->mutex);
    return static_cast<std::int64_t>(written_->samples.size() / 2);
  }
  void Interrupt() override {}

 private:
  std::shared_ptr<Written> written_;
  const long period_;
};

TEST(AudioPlaybackTest, TheOutputGetsWholePeriodsInTheDiscsOrder) {
  test::TempDir dir;
  // Two tracks of 75 sectors: 88,200 frames, not a multiple of either period.
  const std::string path =
      test::WriteTestImage(dir.path().toStdString(), {{{75, 441}, {75, 882}}, "", false});
  std::string error;
  const auto medium = OpenImageMedium(path, error);
  ASSERT_TRUE(medium) << error;
  for (const long period : {5512L, 1000L}) {
    SCOPED_TRACE(period);
    auto written = std::make_shared<Written>();
    auto reader = medium->NewReader(error);
    ASSERT_TRUE(reader) << error;
    AudioPlayback play(std::move(reader), medium->Layout(),
                       std::make_unique<RecordingSink>(written, period),
                       medium->Layout().FirstLba() * kFramesPerSector);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!play.Ended() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(play.Ended());
    EXPECT_EQ(play.Error(), "");
    const std::lock_guard lock(written->mutex);
    const long total = 150 * 588;
    ASSERT_EQ(written->samples.size(), static_cast<std::size_t>(total) * 2);
    for (std::size_t i = 0; i + 1 < written->sizes.size(); ++i) {
      ASSERT_EQ(written->sizes[i], period) << "write " << i;
    }
    EXPECT_EQ(written->sizes.back(), total % period);
    EXPECT_EQ(written->samples[2], test::ToneSample(441, 1));
    EXPECT_EQ(written->samples[75 * 588 * 2 + 2], test::ToneSample(882, 1));
  }
}

}  // namespace
}  // namespace sorvo::drives
