// A play hands its sound output whole periods: each write fills one, so the output, the sound
// library and the server wake once a period. Only the end of the disc comes short. Tracks marked
// as mastered with pre-emphasis play de-emphasised, and only they.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "audio/deemphasis.h"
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

// Gives the play nothing until opened: the reader fills the ring and waits, so that a jump
// queued meanwhile is surely ahead of it.
class GatedSink final : public audio::AudioSink {
 public:
  explicit GatedSink(std::shared_ptr<Written> written) : written_(std::move(written)) {}
  void Open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  long PeriodFrames() const override { return 4096; }
  long Write(const std::int16_t* samples, long frames) override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return open_ || interrupted_; });
    if (interrupted_) return 0;
    const std::lock_guard written(written_->mutex);
    written_->samples.insert(written_->samples.end(), samples, samples + frames * 2);
    return frames;
  }
  bool WaitPlayedOut() override { return true; }
  std::int64_t Played() override {
    const std::lock_guard lock(written_->mutex);
    return static_cast<std::int64_t>(written_->samples.size() / 2);
  }
  void Interrupt() override {
    const std::lock_guard lock(mutex_);
    interrupted_ = true;
    changed_.notify_all();
  }

 private:
  std::shared_ptr<Written> written_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  bool interrupted_ = false;
};

// Interleaved stereo of a test tone track, `sectors` long.
std::vector<std::int16_t> ToneTrack(double hz, std::int32_t sectors) {
  std::vector<std::int16_t> samples;
  for (std::int64_t frame = 0; frame < std::int64_t{sectors} * kFramesPerSector; ++frame) {
    samples.insert(samples.end(), 2, test::ToneSample(hz, frame));
  }
  return samples;
}

// A plain track, a marked one of 4 s (longer than the play's ring) and a plain one again.
const std::vector<test::TestTrack> kMarkedDisc = {
    {75, 441}, {300, 5000, false, 0, 0, true}, {75, 882}};

// The same disc as a cdrdao TOC over the CUE sheet's data file.
std::string WriteMarkedToc(const std::string& dir) {
  test::WriteTestImage(dir, {kMarkedDisc, "", false}, "toc");
  const std::string path = dir + "/disc.toc";
  std::ofstream(path) << "CD_DA\nTRACK AUDIO\nFILE \"toc.bin\" 0 00:01:00\n"
                         "TRACK AUDIO\nPRE_EMPHASIS\nFILE \"toc.bin\" 00:01:00 00:04:00\n"
                         "TRACK AUDIO\nFILE \"toc.bin\" 00:05:00 00:01:00\n";
  return path;
}

TEST(AudioPlaybackTest, MarkedTracksAloneAreDeemphasisedFromTheirFirstToTheirLastFrame) {
  test::TempDir dir;
  const std::string folder = dir.path().toStdString();
  const std::vector<std::int16_t> plain1 = ToneTrack(441, 75);
  const std::vector<std::int16_t> marked = ToneTrack(5000, 300);
  const std::vector<std::int16_t> plain3 = ToneTrack(882, 75);
  std::vector<std::int16_t> filtered = marked;
  audio::Deemphasis filter;
  filter.Process(filtered.data(), filtered.size() / 2);
  ASSERT_NE(filtered, marked);

  struct Case {
    const char* name;
    std::string path;
    bool deemphasis;
  };
  for (const Case& c : {Case{"cue", test::WriteTestImage(folder, {kMarkedDisc, "", false}), true},
                        Case{"toc", WriteMarkedToc(folder), true},
                        Case{"cue, switched off", folder + "/disc.cue", false}}) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto medium = OpenImageMedium(c.path, error);
    ASSERT_TRUE(medium) << error;
    const DiscLayout& layout = medium->Layout();
    ASSERT_EQ(layout.tracks.size(), 3u);
    EXPECT_FALSE(layout.tracks[0].preEmphasis);
    EXPECT_TRUE(layout.tracks[1].preEmphasis);
    EXPECT_FALSE(layout.tracks[2].preEmphasis);
    EXPECT_TRUE(layout.ToDiscToc().tracks[1].preEmphasis);

    // From the marked track, wrapping at its end back to track 1 without a break, then on to
    // the end of the disc: marked, plain, marked, plain.
    auto written = std::make_shared<Written>();
    auto sink = std::make_unique<GatedSink>(written);
    GatedSink& gate = *sink;
    auto reader = medium->NewReader(error);
    ASSERT_TRUE(reader) << error;
    AudioPlayback play(std::move(reader), layout, std::move(sink),
                       layout.tracks[1].lba * kFramesPerSector, c.deemphasis);
    ASSERT_TRUE(play.QueueJump(layout.tracks[2].lba, layout.tracks[0].lba * kFramesPerSector));
    gate.Open();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!play.Ended() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(play.Ended());
    EXPECT_EQ(play.Error(), "");

    const std::vector<std::int16_t>& heard = c.deemphasis ? filtered : marked;
    std::vector<std::int16_t> expected = heard;
    for (const auto* part : {&plain1, &heard, &plain3}) {
      expected.insert(expected.end(), part->begin(), part->end());
    }
    const std::lock_guard lock(written->mutex);
    ASSERT_EQ(written->samples.size(), expected.size()) << "frames lost or added";
    // Compared piece by piece, so that a failure names the piece.
    std::size_t at = 0;
    for (const auto* part : {&heard, &plain1, &heard, &plain3}) {
      ASSERT_TRUE(std::equal(part->begin(), part->end(),
                             written->samples.begin() + static_cast<std::ptrdiff_t>(at)))
          << "the piece at frame " << at / 2;
      at += part->size();
    }
  }
}

}  // namespace
}  // namespace sorvo::drives

namespace sorvo::drives {
namespace {

// The names of this process's threads.
std::vector<std::string> ThreadNames() {
  std::vector<std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.push_back(name);
  }
  return names;
}

// An output that is still being opened when the play starts: the test hands it over, or none.
struct ComingSink {
  std::mutex mutex;
  std::condition_variable_any changed;
  bool handedOver = false;
  std::unique_ptr<audio::AudioSink> sink;
  std::string why;
  bool stopSeen = false;

  AudioPlayback::SinkSource Source() {
    return [this](const std::stop_token& stop, std::string& error) {
      std::unique_lock lock(mutex);
      changed.wait(lock, stop, [&] { return handedOver; });
      stopSeen = stop.stop_requested();
      error = why;
      return std::move(sink);
    };
  }
  void HandOver(std::unique_ptr<audio::AudioSink> coming, std::string reason = {}) {
    const std::lock_guard lock(mutex);
    sink = std::move(coming);
    why = std::move(reason);
    handedOver = true;
    changed.notify_all();
  }
};

bool EndsSoon(const AudioPlayback& play) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!play.Ended() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return play.Ended();
}

TEST(AudioPlaybackTest, APlayWhoseOutputComesLaterWaitsOnItsOwnThreads) {
  test::TempDir dir;
  const std::string path =
      test::WriteTestImage(dir.path().toStdString(), {{{225, 441}, {75, 882}}, "", false});
  std::string error;
  const auto medium = OpenImageMedium(path, error);
  ASSERT_TRUE(medium) << error;
  const std::int64_t start = medium->Layout().FirstLba() * kFramesPerSector;
  // Four seconds: more than the ring holds, so the reader still runs while the output waits.

  {
    // The output comes: everything plays, in order, and the play's threads carry their names.
    ComingSink coming;
    AudioPlayback play(medium->NewReader(error), medium->Layout(), coming.Source(), start);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(play.Ended());
    EXPECT_EQ(play.PlayedFrame(), start);
    const auto names = ThreadNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "sorvo-reader"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "sorvo-output"), names.end());
    auto written = std::make_shared<Written>();
    coming.HandOver(std::make_unique<RecordingSink>(written, 4096));
    ASSERT_TRUE(EndsSoon(play));
    EXPECT_EQ(play.Error(), "");
    const std::lock_guard lock(written->mutex);
    ASSERT_EQ(written->samples.size(), 300u * 588u * 2u);
    EXPECT_EQ(written->samples[2], test::ToneSample(441, 1));
  }
  {
    // None comes: the play ends on an output failure with the opener's reason.
    ComingSink coming;
    AudioPlayback play(medium->NewReader(error), medium->Layout(), coming.Source(), start);
    coming.HandOver(nullptr, "no sound server answers");
    ASSERT_TRUE(EndsSoon(play));
    EXPECT_EQ(play.FailedOn(), AudioPlayback::Failure::Output);
    EXPECT_EQ(play.Error(), "no sound server answers");
  }
  {
    // A stop while the output is still coming ends the wait at once, and hands back nothing.
    ComingSink coming;
    AudioPlayback play(medium->NewReader(error), medium->Layout(), coming.Source(), start);
    EXPECT_EQ(play.Stop(), nullptr);
    EXPECT_TRUE(coming.stopSeen);
    EXPECT_EQ(play.FailedOn(), AudioPlayback::Failure::None);
    EXPECT_EQ(play.PlayedFrame(), start);
  }
}

// Reads as a drive that cannot read before the first track's start does.
class NoHiddenAudio final : public AudioSectorReader {
 public:
  NoHiddenAudio(std::unique_ptr<AudioSectorReader> reader, std::int32_t firstLba)
      : reader_(std::move(reader)), firstLba_(firstLba) {}
  bool Read(std::int32_t lba, int count, std::int16_t* samples, std::string& error) override {
    if (lba < firstLba_) {
      error = "the drive refuses sector " + std::to_string(lba);
      return false;
    }
    return reader_->Read(lba, count, samples, error);
  }

 private:
  std::unique_ptr<AudioSectorReader> reader_;
  const std::int32_t firstLba_;
};

TEST(AudioPlaybackTest, ADriveThatCannotReadTheHiddenAudioPlaysOnFromTheFirstTrack) {
  test::TempDir dir;
  const std::string path = test::WriteTestImage(
      dir.path().toStdString(), {{{75, 441, false, 150, 0, false, {}, 3000}}, "", false});
  std::string error;
  const auto medium = OpenImageMedium(path, error);
  ASSERT_TRUE(medium) << error;
  const DiscLayout& layout = medium->Layout();
  ASSERT_LT(layout.PlayStartLba(), layout.FirstLba());
  auto written = std::make_shared<Written>();
  auto reader = medium->NewReader(error);
  ASSERT_TRUE(reader) << error;
  AudioPlayback play(std::make_unique<NoHiddenAudio>(std::move(reader), layout.FirstLba()), layout,
                     std::make_unique<RecordingSink>(written, 1000),
                     layout.PlayStartLba() * kFramesPerSector);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!play.Ended() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(play.Ended());
  EXPECT_EQ(play.Error(), "");
  EXPECT_EQ(play.PlayedFrame(), layout.leadOutLba * kFramesPerSector);
  const std::lock_guard lock(written->mutex);
  ASSERT_EQ(written->samples.size(), std::size_t{75 * 588 * 2});
  EXPECT_EQ(written->samples[2], test::ToneSample(441, 1));
}

}  // namespace
}  // namespace sorvo::drives
