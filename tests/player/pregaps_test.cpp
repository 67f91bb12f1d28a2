// The audio hidden before the first track and the pregaps of later tracks, as the window shows
// them and as its commands reach them: a negative time counting up to 0:00, the coming track's
// number from its pregap on, and the arrows, Previous and the slider's left end reaching back
// into the hidden audio.
#include <gtest/gtest.h>

#include "controls/sorvoslider.h"
#include "transportfixture.h"

using namespace sorvo;
using namespace sorvo::drives;

namespace {

class PregapsTest : public test::TransportFixture {
 protected:
  // 30 s of audio before track 1; track 2 has a pregap of 2 s.
  void SetUp() override {
    TransportFixture::SetUp();
    VirtualDisc disc = VirtualDisc::Audio({60000, 60000, 60000});
    disc.hiddenMs = 30000;
    disc.tracks[1].pregapMs = 2000;
    drive = AddDrive('D', disc);
    Start();
  }

  QString Time() const { return player->Label1->text(); }
  QString TrackPanel() const { return player->StatusText(player::kTrackPanel); }
};

TEST_F(PregapsTest, TheLeftArrowPreviousAndTheSlidersLeftEndReachTheHiddenAudio) {
  const std::uint32_t start = TrackStart(1);
  ASSERT_EQ(32000u, start);
  EXPECT_EQ(start, drive->CurrentPositionMs()) << "a disc starts at its first track";
  player->Rew5SecExecute();
  EXPECT_EQ(start - 5000, drive->CurrentPositionMs());
  EXPECT_EQ(QStringLiteral("-0:05"), Time());
  EXPECT_EQ(QStringLiteral("1/3"), TrackPanel());
  player->Rew5SecExecute();
  EXPECT_EQ(start - 10000, drive->CurrentPositionMs());
  player->Fwd5SecExecute();
  EXPECT_EQ(start - 5000, drive->CurrentPositionMs());
  player->Fwd5SecExecute();
  EXPECT_EQ(start, drive->CurrentPositionMs()) << "forward out of it, to the track's own time";

  player->PreviousExecute();
  EXPECT_EQ(2000u, drive->CurrentPositionMs());
  EXPECT_EQ(QStringLiteral("-0:30"), Time());
  player->Rew5SecExecute();
  EXPECT_EQ(2000u, drive->CurrentPositionMs()) << "nothing before the hidden audio";

  player->SeekToStartExecute();
  EXPECT_EQ(start, drive->CurrentPositionMs()) << "the first track is still where a run begins";
  player->Slider->SetValue(0);
  player->SliderStopTracking();
  EXPECT_EQ(2000u, drive->CurrentPositionMs());
}

// A CD drive finds the audio hidden before its first track a moment after the disc is shown;
// the window learns it at the next tick of its poll.
TEST_F(PregapsTest, HiddenAudioThatTheDriveFindsAfterTheLoadIsReachedFromTheNextTick) {
  const std::uint32_t start = TrackStart(1);
  player->CD->Tracks.Items(0).PregapStart = 0;  // as the disc was loaded, before the drive knew
  player->Rew5SecExecute();
  EXPECT_EQ(start, drive->CurrentPositionMs()) << "no audio known before the first track yet";
  Tick(1000);
  player->Rew5SecExecute();
  EXPECT_EQ(start - 5000, drive->CurrentPositionMs());
  EXPECT_EQ(QStringLiteral("-0:05"), Time());
}

TEST_F(PregapsTest, TheTimeCountsUpToZeroThroughHiddenAudioAndPregapsAndTheTrackPlaysOn) {
  player->PreviousExecute();
  player->PlayExecute();
  Tick(27500);
  EXPECT_EQ(QStringLiteral("-0:03"), Time());
  Tick(2500);
  EXPECT_EQ(QStringLiteral("0:00"), Time());
  EXPECT_EQ(1, CurrentTrack());
  Tick(1000);
  EXPECT_EQ(QStringLiteral("0:01"), Time());

  // Track 2's pregap is the last 2 s of track 1 on the disc: the counter shows track 2 there.
  Tick(56000);
  EXPECT_EQ(QStringLiteral("1/3"), TrackPanel());
  Tick(1000);
  EXPECT_EQ(QStringLiteral("2/3"), TrackPanel());
  EXPECT_EQ(QStringLiteral("-0:02"), Time());
  Tick(1000);
  EXPECT_EQ(QStringLiteral("-0:01"), Time());
  Tick(1000);
  EXPECT_EQ(2, CurrentTrack());
  EXPECT_EQ(QStringLiteral("2/3"), TrackPanel());
  EXPECT_EQ(QStringLiteral("0:00"), Time());
}

}  // namespace
