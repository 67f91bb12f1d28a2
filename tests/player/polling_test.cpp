// The one-second poll: following the device, the near-end advance through plain, custom and
// shuffled orders, intro mode, continuous play, stop after end and the end of the run; the time
// label.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "audio/streamcontrols.h"
#include "support/layoutrequests.h"
#include "transportfixture.h"

using namespace sorvo;
using namespace sorvo::platform;
using namespace sorvo::drives;

namespace {

class PollingTest : public test::TransportFixture {
 protected:
  // Ten-second tracks: starts at 2 s, 12 s, 22 s; the disc ends at 32 s.
  void StartOnThreeShortTracks() { StartOn({10000, 10000, 10000}); }

  // Forces a shuffled order, standing at its first position.
  void Shuffled(const std::vector<std::int8_t>& order) {
    player->ShuffleExecute();
    player->ShuffleOrder = order;
    player->GoToPosition(1);
  }

  void ExpectRunEndedAtFirstPosition() {
    EXPECT_FALSE(player->Timer1->isActive());
    EXPECT_FALSE(drive->Playing());
    EXPECT_EQ(1, player->CurrentIndex);
    EXPECT_EQ(TrackStart(player->ActiveOrder()[0]), drive->CurrentPositionMs());
    EXPECT_EQ(QStringLiteral("готов"), State());
  }
};

TEST_F(PollingTest, ThePlainOrderRunsThroughWithoutASeek) {
  StartOnThreeShortTracks();
  player->PlayExecute();
  drive->ClearLog();
  std::vector<int> tracks{CurrentTrack()};
  int ticks = 0;
  while (player->Timer1->isActive() && ticks < 40) {
    Tick();
    ++ticks;
    if (CurrentTrack() != tracks.back()) tracks.push_back(CurrentTrack());
    if (ticks == 15) {
      EXPECT_EQ(QStringLiteral("2/3"), player->StatusText(player::kTrackPanel));
      EXPECT_EQ(5, player->Slider->Value());
      EXPECT_EQ(QStringLiteral("0:05"), player->Label1->text());
    }
  }
  EXPECT_EQ((std::vector<int>{1, 2, 3, 1}), tracks);
  EXPECT_EQ(30, ticks) << "the run ends once the device stopped at the end of the disc";
  EXPECT_EQ(1, drive->CountOf(MCI_SEEK)) << "only the seek to the first track at the end";
  ExpectRunEndedAtFirstPosition();
}

// The first tick at which the whole seconds played exceed the length less 2.2 s.
// The seconds shown are the whole seconds the device has played, so a tick must never come
// early: one a few milliseconds early would show a second less and jump a second late.
TEST_F(PollingTest, TicksNeverComeEarly) {
  StartOnThreeShortTracks();
  EXPECT_EQ(Qt::PreciseTimer, player->Timer1->timerType());
  EXPECT_EQ(Qt::PreciseTimer, player->Advance->TrackEndTimer()->timerType());
  player->PlayExecute();
  Tick(999);
  EXPECT_EQ(QStringLiteral("0:00"), player->Label1->text());
  Tick(1);
  EXPECT_EQ(QStringLiteral("0:01"), player->Label1->text());
}

TEST_F(PollingTest, TheNearEndMarginDecidesTheJumpTick) {
  struct Case {
    std::uint32_t length;
    int jumpTick;
  };
  for (const Case& c : std::vector<Case>{{10000, 8}, {10199, 8}, {10200, 9}, {2200, 1}}) {
    SCOPED_TRACE(c.length);
    StartOn({c.length, 10000, 10000});
    SetOrder({1, 3, 2});  // the next entry is not the physically next track: a jump
    player->PlayExecute();
    int ticks = 0;
    while (player->CurrentIndex == 1 && ticks < 20) {
      Tick();
      ++ticks;
    }
    EXPECT_EQ(c.jumpTick, ticks);
    EXPECT_EQ(2, player->CurrentIndex);
    EXPECT_EQ(TrackStart(3), drive->CurrentPositionMs());
    EXPECT_TRUE(drive->Playing());
    player.reset();
  }
}

TEST_F(PollingTest, ATrackShorterThanTheMarginIsFollowedNotCut) {
  StartOn({2199, 10000, 10000});
  SetOrder({1, 3, 2});
  player->PlayExecute();
  drive->ClearLog();
  Tick();
  Tick();
  EXPECT_EQ(1, player->CurrentIndex) << "never ending by the margin";
  EXPECT_EQ(0, drive->CountOf(MCI_SEEK));
  Tick();  // 5 s: the device is on track 2 by itself
  EXPECT_EQ(3, player->CurrentIndex);
  EXPECT_EQ(2, CurrentTrack());
  EXPECT_EQ(0, drive->CountOf(MCI_SEEK));
}

TEST_F(PollingTest, ACustomOrderJumpsOnlyWhereTheNextEntryIsNotTheNextTrack) {
  StartOn({10000, 10000, 10000, 10000});
  SetOrder({3, 1, 2, 4});
  player->GoToPosition(1);
  player->PlayExecute();
  drive->ClearLog();
  std::vector<int> tracks{CurrentTrack()};
  for (int i = 0; i < 45 && player->Timer1->isActive(); ++i) {
    Tick();
    if (CurrentTrack() != tracks.back()) tracks.push_back(CurrentTrack());
  }
  EXPECT_EQ((std::vector<int>{3, 1, 2, 4, 3}), tracks);
  // 3 to 1 and 2 to 4 jump; 1 to 2 plays on; then the seek to the first track at the end.
  EXPECT_EQ(3, drive->CountOf(MCI_SEEK));
  ExpectRunEndedAtFirstPosition();
}

TEST_F(PollingTest, ShuffleLeavesEachTrackNearItsEndAndEndsWithTheOrder) {
  StartOnThreeShortTracks();
  Shuffled({3, 1, 2});
  player->PlayExecute();
  for (int i = 0; i < 8; ++i) Tick();
  EXPECT_EQ(2, player->CurrentIndex) << "left at 8 s of 10";
  EXPECT_EQ(QStringLiteral("1/3"), player->StatusText(player::kTrackPanel));
  for (int i = 0; i < 8; ++i) Tick();
  EXPECT_EQ(3, player->CurrentIndex);
  EXPECT_TRUE(player->Timer1->isActive());
  // The last position holds track 2: it plays to its very end, where the device would play on
  // into track 3 and start the order anew. The run ends with the order instead.
  for (int i = 0; i < 9; ++i) Tick();
  EXPECT_TRUE(drive->Playing()) << "a second of the last track is still to come";
  EXPECT_EQ(3, player->CurrentIndex);
  Tick();
  ExpectRunEndedAtFirstPosition();
}

TEST_F(PollingTest, TheLastTrackOfAnOrderEndsAtItsVeryEndNotAtTheNextTick) {
  StartOnThreeShortTracks();
  Shuffled({3, 1, 2});
  player->GoToPosition(3);
  player->PlayExecute();
  Tick(8500);
  ASSERT_TRUE(player->Advance->TrackEndTimer()->isActive())
      << "aimed at the end within the last ticks";
  EXPECT_EQ(1500, player->Advance->TrackEndTimer()->interval());
  // The timer fires when the track has played out: not one millisecond of track 3 sounds.
  clock->Advance(player->Advance->TrackEndTimer()->interval() - 1);
  player->TrackEndTimerTimer();
  EXPECT_TRUE(drive->Playing()) << "a millisecond early: the timer waits for the rest";
  EXPECT_EQ(1, player->Advance->TrackEndTimer()->interval());
  clock->Advance(1);
  player->TrackEndTimerTimer();
  ExpectRunEndedAtFirstPosition();
}

TEST_F(PollingTest, ContinuousPlayWrapsAtTheVeryEndOfTheDisc) {
  StartOnThreeShortTracks();
  player->RepeatOn = true;
  player->GoToPosition(3);
  player->PlayExecute();
  // The sound stream is named as desktop sound applets show it: the current track's title.
  EXPECT_EQ(player->CD->Tracks.Items(2).Title().toStdString(), audio::StreamMediaName());
  Tick(9000);
  ASSERT_TRUE(player->Advance->TrackEndTimer()->isActive());
  clock->Advance(player->Advance->TrackEndTimer()->interval());
  player->TrackEndTimerTimer();
  EXPECT_EQ(1, player->CurrentIndex);
  EXPECT_TRUE(drive->Playing());
  EXPECT_EQ(TrackStart(1), drive->CurrentPositionMs()) << "no time lost at the wrap";
  EXPECT_EQ(QStringLiteral("воспр."), State());
  EXPECT_EQ(player->CD->Tracks.Items(0).Title().toStdString(), audio::StreamMediaName());
}

TEST_F(PollingTest, TheLastPositionOnTheDiscsLastTrackPlaysToTheEnd) {
  StartOnThreeShortTracks();
  Shuffled({2, 1, 3});
  player->PlayExecute();
  for (int i = 0; i < 16; ++i) Tick();
  ASSERT_EQ(3, player->CurrentIndex);
  for (int i = 0; i < 9; ++i) Tick();
  EXPECT_TRUE(player->Timer1->isActive()) << "still playing near the end";
  EXPECT_TRUE(drive->Playing());
  Tick();
  ExpectRunEndedAtFirstPosition();
}

TEST_F(PollingTest, AShortLastTrackOfAShuffledOrderStillEndsTheRun) {
  StartOn({10000, 1500, 10000});
  Shuffled({3, 1, 2});
  player->GoToPosition(3);
  player->PlayExecute();
  Tick();
  Tick();  // the device has moved on into track 3
  ExpectRunEndedAtFirstPosition();
}

TEST_F(PollingTest, TheEndOfTheLivePartWithRepeat) {
  // A custom order ends at its removed slots even with continuous play; a shuffled one wraps.
  for (const bool shuffle : {false, true}) {
    SCOPED_TRACE(shuffle ? "shuffled" : "custom");
    StartOnThreeShortTracks();
    player->RepeatOn = true;
    if (shuffle) {
      SetOrder({1, 3, -1});
      Shuffled({3, 1, -1});
    } else {
      SetOrder({3, 1, -1});
    }
    player->GoToPosition(2);
    player->PlayExecute();
    for (int i = 0; i < 9; ++i) Tick();
    EXPECT_EQ(2, player->CurrentIndex) << "the last live track plays to its end";
    Tick();
    if (shuffle) {
      EXPECT_EQ(1, player->CurrentIndex);
      EXPECT_TRUE(drive->Playing());
      EXPECT_EQ(TrackStart(3), drive->CurrentPositionMs());
    } else {
      ExpectRunEndedAtFirstPosition();
    }
    player.reset();
  }
}

TEST_F(PollingTest, RepeatWrapsFromTheLastPosition) {
  StartOnThreeShortTracks();
  player->RepeatOn = true;
  player->GoToPosition(3);
  player->PlayExecute();
  for (int i = 0; i < 9; ++i) Tick();
  EXPECT_EQ(3, player->CurrentIndex) << "the last track plays to its end";
  Tick();
  EXPECT_EQ(1, player->CurrentIndex);
  EXPECT_TRUE(drive->Playing());
  EXPECT_EQ(TrackStart(1), drive->CurrentPositionMs());
}

// The device is asked ahead to go on from the first track by itself, so the wrap sounds like
// any change of track: no seek, no new play. Switching continuous play off takes the request
// back, and a device that cannot do it wraps with a restart.
TEST_F(PollingTest, TheDeviceWrapsByItselfWithoutASeekOrANewPlay) {
  struct Case {
    const char* name;
    bool refuse;     // the device cannot go on by itself
    bool repeatOff;  // continuous play is switched off within the last track
  };
  for (const Case& c : {Case{"device wraps", false, false}, Case{"device refuses", true, false},
                        Case{"switched off", false, true}}) {
    SCOPED_TRACE(c.name);
    StartOnThreeShortTracks();
    if (c.refuse) drive->FailCommand(MCI_SORVO_CONTINUE, MCIERR_UNSUPPORTED_FUNCTION);
    player->RepeatOn = true;
    player->GoToPosition(3);
    drive->ClearLog();
    player->PlayExecute();
    EXPECT_EQ(1, drive->CountOf(MCI_SORVO_CONTINUE)) << "asked as the last track starts";
    Tick(5000);
    Tick();
    EXPECT_EQ(1, drive->CountOf(MCI_SORVO_CONTINUE)) << "and not again while nothing changed";
    if (c.repeatOff) player->RepeatActionExecute();
    for (int i = 0; i < 5; ++i) Tick();
    if (c.repeatOff) {
      ExpectRunEndedAtFirstPosition();
      drive->ClearFaults();
      player.reset();
      continue;
    }
    EXPECT_EQ(1, player->CurrentIndex);
    EXPECT_TRUE(drive->Playing());
    EXPECT_EQ(TrackStart(1) + 1000, drive->CurrentPositionMs()) << "no time lost at the wrap";
    EXPECT_EQ(QStringLiteral("1/3"), player->StatusText(player::kTrackPanel));
    EXPECT_EQ(QStringLiteral("воспр."), State());
    EXPECT_EQ(c.refuse ? 1 : 0, drive->CountOf(MCI_SEEK));
    EXPECT_EQ(c.refuse ? 2 : 1, drive->CountOf(MCI_PLAY));
    // The next pass runs through the disc again and wraps again.
    for (int i = 0; i < 30; ++i) Tick();
    EXPECT_EQ(1, player->CurrentIndex);
    EXPECT_EQ(TrackStart(1) + 1000, drive->CurrentPositionMs());
    EXPECT_EQ(c.refuse ? 2 : 0, drive->CountOf(MCI_SEEK));
    drive->ClearFaults();
    player.reset();
  }
}

// A real drive reads seconds ahead of what is heard: a wrap asked only once a short last track
// has begun comes after the reader has passed its end, and the run would restart with a gap.
// Where the device plays on into the last track by itself, the wrap is asked long before.
TEST_F(PollingTest, AShortLastTrackWrapsWithoutAGapWhereTheDevicePlaysOnIntoIt) {
  StartOn({10000, 10000, 4000});
  player->RepeatOn = true;
  const std::uint32_t discEnd = TrackStart(3) + 4000;
  // Refused as too late within the 5 s the reader runs ahead.
  test::ScriptedDrive* const device = drive.get();
  drive->FailWhen(
      [device, discEnd](const test::VirtualRequest& r) {
        return r.command == MCI_SORVO_CONTINUE && device->CurrentPositionMs() + 5000 > discEnd;
      },
      MCIERR_NONAPPLICABLE_FUNCTION);
  player->PlayExecute();
  for (int i = 0; i < 24; ++i) Tick();
  EXPECT_EQ(1, player->CurrentIndex);
  EXPECT_TRUE(drive->Playing());
  EXPECT_EQ(0, drive->CountOf(MCI_SEEK)) << "the device went on into track 1 by itself";
  EXPECT_EQ(1, drive->CountOf(MCI_PLAY));
}

TEST_F(PollingTest, IntroModeJumpsOnTheFirstTickPastThePreviewLength) {
  for (const int preview : {10, 3}) {
    SCOPED_TRACE(preview);
    StartOn({30000, 30000, 30000});
    player->ForcePlay = true;
    player->PreviewLength = preview;
    player->PlayExecute();
    for (int i = 0; i < preview; ++i) Tick();
    EXPECT_EQ(1, player->CurrentIndex);
    Tick();
    EXPECT_EQ(2, player->CurrentIndex);
    EXPECT_EQ(TrackStart(2), drive->CurrentPositionMs());
    EXPECT_TRUE(drive->Playing());
    player.reset();
  }
}

TEST_F(PollingTest, IntroModeEndsAtTheLastPosition) {
  StartOn({30000, 30000});
  player->ForcePlay = true;
  player->GoToPosition(2);
  player->PlayExecute();
  for (int i = 0; i < 11; ++i) Tick();
  ExpectRunEndedAtFirstPosition();
}

TEST_F(PollingTest, StopAfterEndFiresOnce) {
  StartOnThreeShortTracks();
  player->PlayExecute();
  player->StopAfterEndExecute();
  for (int i = 0; i < 10; ++i) Tick();  // the device moves into track 2 by itself
  EXPECT_FALSE(drive->Playing());
  EXPECT_EQ(TrackStart(2), drive->CurrentPositionMs());
  EXPECT_EQ(QStringLiteral("стоп"), State());
  EXPECT_FALSE(player->StopAfterEnd->isChecked());

  player->PlayExecute();
  for (int i = 0; i < 11; ++i) Tick();
  EXPECT_TRUE(drive->Playing()) << "the request held for one track only";
  EXPECT_EQ(3, CurrentTrack());
}

TEST_F(PollingTest, StopAfterEndAfterAJumpStopsAtTheNewTrack) {
  StartOnThreeShortTracks();
  SetOrder({1, 3, 2});
  player->PlayExecute();
  player->StopAfterEndExecute();
  for (int i = 0; i < 8; ++i) Tick();
  EXPECT_FALSE(drive->Playing());
  EXPECT_EQ(2, player->CurrentIndex);
  EXPECT_EQ(TrackStart(3), drive->CurrentPositionMs());
  EXPECT_EQ(QStringLiteral("стоп"), State());
  EXPECT_FALSE(player->StopAfterEnd->isChecked());
}

TEST_F(PollingTest, AFailedRequestSkipsOrCountsOn) {
  StartOnThreeShortTracks();
  player->PlayExecute();
  Tick();
  Tick();
  ASSERT_EQ(2, player->Slider->Value());
  drive->FailStatusItem(MCI_STATUS_CURRENT_TRACK);
  Tick();
  EXPECT_EQ(2, player->Slider->Value()) << "the whole tick is skipped";
  drive->ClearFaults();
  drive->FailStatusItem(MCI_STATUS_POSITION);
  Tick(5000);
  EXPECT_EQ(3, player->Slider->Value()) << "one second more per tick";
  EXPECT_EQ(QStringLiteral("0:03"), player->Label1->text());
}

TEST_F(PollingTest, ATrackTheDiscDoesNotHaveIsIgnored) {
  StartOnThreeShortTracks();
  player->PlayExecute();
  Tick();
  // Another disc went in behind the player's back and plays its fifth track.
  drive->InsertDisc(VirtualDisc::Audio({10000, 10000, 10000, 10000, 10000}));
  drive->StartPlaying(45000);
  Tick();
  EXPECT_EQ(1, player->CurrentIndex);
  EXPECT_EQ(1, player->Slider->Value());
  EXPECT_TRUE(player->Timer1->isActive());
  EXPECT_TRUE(messages.empty());
}

TEST_F(PollingTest, ATrackOutsideTheOrderMovesOnFromTheOldPosition) {
  StartOnThreeShortTracks();
  SetOrder({1, 3, -1});
  player->PlayExecute();
  drive->StartPlaying(TrackStart(2) + 1000);  // someone else chose the removed track 2
  Tick();
  EXPECT_EQ(2, player->CurrentIndex);
  EXPECT_EQ(TrackStart(3), drive->CurrentPositionMs());
  EXPECT_TRUE(drive->Playing());
}

TEST_F(PollingTest, TheTimeLabelSwitchesBetweenElapsedAndLeft) {
  StartOn({60000});
  player->PlayExecute();
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(QStringLiteral("0:10"), player->Label1->text());
  player->Label1Click();
  EXPECT_TRUE(player->ShowTimeLeft);
  EXPECT_EQ(QStringLiteral("-0:50"), player->Label1->text());
  EXPECT_TRUE(player->TimeLeftMI->isChecked());
  EXPECT_TRUE(player->TimeLeftPMI->isChecked());
  EXPECT_FALSE(player->TimeElapsedMI->isChecked());
  player->Label1Click();
  EXPECT_FALSE(player->ShowTimeLeft);
  EXPECT_EQ(QStringLiteral("0:10"), player->Label1->text());
  EXPECT_TRUE(player->TimeElapsedMI->isChecked());
  EXPECT_TRUE(player->TimeElapsedPMI->isChecked());

  // The menu item, as the user chooses it: the radio group checks it before the handler runs.
  player->TimeLeftPMI->trigger();
  EXPECT_TRUE(player->ShowTimeLeft);
  EXPECT_TRUE(player->TimeLeftMI->isChecked());
  EXPECT_EQ(QStringLiteral("-0:50"), player->Label1->text());
  player->TimeLeftMI->trigger();
  EXPECT_TRUE(player->ShowTimeLeft) << "choosing the mode shown changes nothing";
}

TEST_F(PollingTest, ANewTimeRepaintsTheLabelWithoutLayingOutTheWindow) {
  // The time changes every second of play; laying out the window again for each would cost more
  // than everything else the window does while playing.
  StartOn({60000});
  player->show();
  player->PlayExecute();
  // The first tick and the layout of the new window settle before counting.
  Tick();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const test::LayoutRequests requests(player->Label1);
  for (int i = 0; i < 5; ++i) {
    Tick();
    QCoreApplication::processEvents();
  }
  player->Label1Click();
  QCoreApplication::processEvents();
  EXPECT_EQ(QStringLiteral("-0:54"), player->Label1->text());
  EXPECT_EQ(0, requests.Count());
}

TEST_F(PollingTest, ShowCurrentTrackShowsTheTrackNumberOnTheDisc) {
  StartOn({61500, 500, 10000});
  SetOrder({3, 1, 2});
  player->ShowTimeLeft = true;
  player->GoToPosition(2);
  EXPECT_EQ(QStringLiteral("1/3"), player->StatusText(player::kTrackPanel));
  EXPECT_EQ(QStringLiteral("1:02"), player->StatusText(player::kTrackLengthPanel));
  EXPECT_EQ(QStringLiteral("-1:02"), player->Label1->text());
  EXPECT_EQ(61, player->Slider->MaxValue());
  player->GoToPosition(3);
  EXPECT_EQ(61, player->Slider->MaxValue()) << "a track under a second leaves the range";
  EXPECT_EQ(0, player->Slider->Value());
}

}  // namespace
