// The index marks of the current track: the two actions, enabled only on a track with marks, the
// jumps between its index parts, playing or not, and the index beside the track number.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "transportfixture.h"

using namespace sorvo;
using namespace sorvo::drives;

namespace {

class IndexMarksTest : public test::TransportFixture {
 protected:
  // Track 2 of three has three marks: its index parts 2, 3 and 4.
  void SetUp() override {
    TransportFixture::SetUp();
    VirtualDisc disc = VirtualDisc::Audio({60000, 60000, 60000});
    disc.tracks[1].indexOffsetsMs = {10000, 25000, 40507};
    drive = AddDrive('D', disc);
    Start();
  }

  QString TrackPanel() const { return player->StatusText(player::kTrackPanel); }
  bool IndexActionsEnabled() const {
    EXPECT_EQ(player->NextIndex->isEnabled(), player->PreviousIndex->isEnabled());
    return player->NextIndex->isEnabled();
  }
};

TEST_F(IndexMarksTest, OnlyATrackWithMarksHasTheActionsAndShowsItsIndex) {
  EXPECT_EQ(QStringLiteral("1/3"), TrackPanel());
  EXPECT_FALSE(IndexActionsEnabled());
  player->NextExecute();
  EXPECT_EQ(QStringLiteral("2/3 · 1"), TrackPanel());
  EXPECT_TRUE(IndexActionsEnabled());
  // The poll follows the index as the track plays on.
  player->PlayExecute();
  Tick(9000);
  EXPECT_EQ(QStringLiteral("2/3 · 1"), TrackPanel());
  Tick(1000);
  EXPECT_EQ(QStringLiteral("2/3 · 2"), TrackPanel());
  Tick(31000);
  EXPECT_EQ(QStringLiteral("2/3 · 4"), TrackPanel());
  Tick(20000);  // into track 3
  EXPECT_EQ(3, CurrentTrack());
  EXPECT_EQ(QStringLiteral("3/3"), TrackPanel());
  EXPECT_FALSE(IndexActionsEnabled());
}

// A CD drive finds its marks in the disc's sub-channel a while after the disc was loaded: the
// track asks again at each tick until it has them.
TEST_F(IndexMarksTest, MarksThatTheDriveFindsAfterTheLoadAreTakenAtTheNextTick) {
  player->NextExecute();
  player->CD->Tracks.Items(1).IndexStarts.clear();  // as loaded, before the drive knew them
  player->NextIndex->setEnabled(false);
  Tick(1000);
  EXPECT_EQ(player->CD->Tracks.Items(1).IndexStarts,
            (std::vector<std::uint32_t>{TrackStart(2) + 10000, TrackStart(2) + 25000,
                                        TrackStart(2) + 40507}));
  EXPECT_TRUE(IndexActionsEnabled());
  EXPECT_EQ(QStringLiteral("2/3 · 1"), TrackPanel());
}

TEST_F(IndexMarksTest, JumpsLandOnTheMarksAndKeepTheState) {
  player->NextExecute();
  const std::uint32_t start = TrackStart(2);
  struct Case {
    void (player::TMainF::*command)();
    std::uint32_t landsAt;  // from the track's start
    const char* panel;
  };
  const Case walk[] = {
      {&player::TMainF::NextIndexExecute, 10000, "2/3 · 2"},
      {&player::TMainF::NextIndexExecute, 25000, "2/3 · 3"},
      {&player::TMainF::NextIndexExecute, 40507, "2/3 · 4"},
      {&player::TMainF::NextIndexExecute, 40507, "2/3 · 4"},  // no part after the last
      {&player::TMainF::PreviousIndexExecute, 25000, "2/3 · 3"},
      {&player::TMainF::PreviousIndexExecute, 10000, "2/3 · 2"},
      {&player::TMainF::PreviousIndexExecute, 0, "2/3 · 1"},
      {&player::TMainF::PreviousIndexExecute, 0, "2/3 · 1"},  // the first part's start
  };
  for (const bool playing : {false, true}) {
    SCOPED_TRACE(playing ? "playing" : "stopped");
    if (playing) player->PlayExecute();
    for (const Case& c : walk) {
      SCOPED_TRACE(c.panel);
      (player.get()->*c.command)();
      EXPECT_EQ(start + c.landsAt, drive->CurrentPositionMs());
      EXPECT_EQ(QString::fromUtf8(c.panel), TrackPanel());
      EXPECT_EQ(static_cast<int>(c.landsAt / 1000), player->Slider->Value());
      EXPECT_EQ(playing, drive->Playing());
      EXPECT_EQ(2, CurrentTrack());
    }
  }
}

TEST_F(IndexMarksTest, TheKeysAreCtrlWithTheArrowsAndNoDiscLeavesThemOff) {
  player->show();
  player->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(player.get()));
  player->NextExecute();
  QTest::keyClick(player.get(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(TrackStart(2) + 10000, drive->CurrentPositionMs());
  QTest::keyClick(player.get(), Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(TrackStart(2), drive->CurrentPositionMs());
  // The arrows alone still step by five seconds.
  QTest::keyClick(player.get(), Qt::Key_Right);
  EXPECT_EQ(TrackStart(2) + 5000, drive->CurrentPositionMs());

  drive->RemoveDisc();
  player->Timer4Timer();
  EXPECT_FALSE(IndexActionsEnabled());
}

}  // namespace
