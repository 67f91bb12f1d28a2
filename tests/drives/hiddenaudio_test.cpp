// Audio hidden before the first track of a disc in a CD drive, found by a bounded sample of the
// sectors before it, on a reader whose sectors hold sound, digital silence or cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "diag/diagnostics.h"
#include "drives/hiddenaudio.h"

namespace sorvo::drives {
namespace {

enum class Sector { Silent, Sound, Unreadable };

class FakeSectors final : public AudioSectorReader {
 public:
  explicit FakeSectors(std::function<Sector(std::int32_t)> content)
      : content_(std::move(content)) {}
  bool Read(std::int32_t lba, int count, std::int16_t* samples, std::string& error) override {
    return ReadExact(lba, count, samples, error);
  }
  bool ReadExact(std::int32_t lba, int count, std::int16_t* samples, std::string& error) override {
    for (int i = 0; i < count; ++i) {
      const Sector sector = content_(lba + i);
      if (sector == Sector::Unreadable) {
        error = "no sector " + std::to_string(lba + i);
        return false;
      }
      // Sound is one sample off zero in a sector, as quiet as sound can be.
      std::int16_t* out = samples + std::size_t(i) * kFramesPerSector * 2;
      std::fill_n(out, kFramesPerSector * 2, std::int16_t{0});
      if (sector == Sector::Sound) out[777] = -1;
      ++sectorsRead;
    }
    return true;
  }
  int sectorsRead = 0;

 private:
  std::function<Sector(std::int32_t)> content_;
};

TEST(HiddenAudioTest, ASampleOfTheSectorsBeforeTheFirstTrackTellsSoundFromSilence) {
  // 30 s before a first track at 2400, unless a case says otherwise.
  struct Case {
    const char* what;
    std::int32_t from;
    std::int32_t to;
    std::function<Sector(std::int32_t)> content;
    HiddenAudio expected;
  };
  const Case cases[] = {
      {"digital silence", 150, 2400, [](std::int32_t) { return Sector::Silent; },
       HiddenAudio::Silent},
      {"sound throughout", 150, 2400, [](std::int32_t) { return Sector::Sound; },
       HiddenAudio::Sound},
      {"silence, then sound in the last 3 s", 150, 2400,
       [](std::int32_t lba) { return lba >= 2400 - 225 ? Sector::Sound : Sector::Silent; },
       HiddenAudio::Sound},
      {"a drive that refuses the pregap", 150, 2400,
       [](std::int32_t) { return Sector::Unreadable; }, HiddenAudio::Unreadable},
      {"silence, then a sector the drive refuses", 150, 2400,
       [](std::int32_t lba) { return lba >= 1200 ? Sector::Unreadable : Sector::Silent; },
       HiddenAudio::Unreadable},
      {"sound in the last of 3 sectors", 150, 153,
       [](std::int32_t lba) { return lba == 152 ? Sector::Sound : Sector::Silent; },
       HiddenAudio::Sound},
      {"sound past the region only", 150, 2400,
       [](std::int32_t lba) { return lba >= 2400 ? Sector::Sound : Sector::Silent; },
       HiddenAudio::Silent},
  };
  for (const Case& c : cases) {
    FakeSectors reader(c.content);
    std::string error;
    EXPECT_EQ(SampleHiddenAudio(reader, c.from, c.to, std::stop_token{}, error), c.expected)
        << c.what;
    EXPECT_EQ(error.empty(), c.expected != HiddenAudio::Unreadable) << c.what << ": " << error;
    // Under a second of reading, however long the pregap.
    EXPECT_LE(reader.sectorsRead, 64) << c.what;
  }

  // A medium taken out while it is sampled reads no more.
  std::stop_source stop;
  stop.request_stop();
  FakeSectors reader([](std::int32_t) { return Sector::Sound; });
  std::string error;
  EXPECT_EQ(SampleHiddenAudio(reader, 150, 2400, stop.get_token(), error), HiddenAudio::Silent);
  EXPECT_EQ(reader.sectorsRead, 0);
}

TEST(HiddenAudioTest, OnlyAFirstAudioTrackPastTheLeadInCanHaveAudioBeforeIt) {
  struct Case {
    std::int32_t firstLba;
    bool audio;
    std::int32_t pregapLba;
    std::int32_t expected;
  };
  for (const Case c : {Case{150, true, -1, -1}, Case{2400, true, -1, 150},
                       Case{2400, true, 1000, 1000}, Case{2400, false, -1, -1}}) {
    DiscLayout layout;
    layout.tracks.push_back({c.firstLba, c.audio, false, {}, c.pregapLba});
    layout.tracks.push_back({c.firstLba + 75, true, false, {}});
    layout.leadOutLba = c.firstLba + 150;
    EXPECT_EQ(HiddenAudioCandidate(layout), c.expected) << c.firstLba << " " << c.pregapLba;
  }
  EXPECT_EQ(HiddenAudioCandidate(DiscLayout{}), -1);
}

// The finder runs on its own thread and tells sound by the sector the hidden audio begins at; a
// drive that cannot read there says so once, in the player's words, and offers nothing.
TEST(HiddenAudioTest, TheFinderTellsSoundAndNotesADriveThatCannotReadThere) {
  DiscLayout layout;
  layout.tracks.push_back({2400, true, false, {}});
  layout.leadOutLba = 2475;
  for (const Sector content : {Sector::Sound, Sector::Silent, Sector::Unreadable}) {
    const diag::Capture notes;
    std::int32_t found = -1;
    {
      HiddenAudioFinder finder(
          layout,
          [content](std::string&) -> std::unique_ptr<AudioSectorReader> {
            return std::make_unique<FakeSectors>([content](std::int32_t) { return content; });
          },
          [&found](std::int32_t lba) { found = lba; });
      finder.Finish();
    }
    EXPECT_EQ(found, content == Sector::Sound ? 150 : -1);
    const auto entries = notes.Entries();
    if (content == Sector::Unreadable) {
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_NE(entries.front().text.find("привод не читает звук перед первой дорожкой"),
                std::string::npos)
          << entries.front().text;
      EXPECT_NE(entries.front().text.find("no sector 150"), std::string::npos);
    } else {
      EXPECT_TRUE(entries.empty());
    }
  }
}

}  // namespace
}  // namespace sorvo::drives
