// Transport and play order: play, pause, stop, the steps through the active order, the seeks
// within a track, shuffle, continuous play, intro mode and stop after end.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "device/cdaudio.h"
#include "transportfixture.h"

using namespace sorvo;
using namespace sorvo::platform;
using namespace sorvo::drives;

namespace {

// Adds nothing to TransportFixture. GoogleTest builds a new fixture object for each test, so an
// order, a switch or a device fault kept in its members does not reach the next test.
class TransportTest : public test::TransportFixture {};

TEST_F(TransportTest, PlayPauseStopAndPauseAgainResumesFromTheTracksStart) {
  StartOn({60000, 70000, 80000});
  player->PlayExecute();
  EXPECT_TRUE(drive->Playing());
  EXPECT_TRUE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("воспр."), State());

  // Advancing the clock directly, and not through Tick, lets the drive play 12 s without a poll.
  // The log is cleared next so that the counts below start with the pause.
  clock->Advance(12000);
  drive->ClearLog();
  player->PauseExecute();
  // CountWithFlags compares the flags for equality, so a mode request that also carried MCI_WAIT
  // would not be counted here.
  EXPECT_EQ(1, CountWithFlags(MCI_STATUS, MCI_STATUS_ITEM, MCI_STATUS_MODE))
      << "the pause asks the mode without waiting";
  EXPECT_TRUE(drive->Paused());
  EXPECT_TRUE(player->Paused);
  EXPECT_FALSE(player->Timer1->isActive());
  EXPECT_TRUE(player->Timer2->isActive());
  EXPECT_EQ(QStringLiteral("пауза"), State());

  // Timer2's handler is called by hand, so the blink does not depend on real time passing.
  player->Timer2Timer();
  EXPECT_TRUE(player->Label1->IsBlank()) << "the time blinks during the pause";
  EXPECT_FALSE(player->Label1->isHidden()) << "in its place, without laying the window out";
  player->StopExecute();
  // The log still runs from before the pause, so this count covers the pause as well as the stop.
  EXPECT_EQ(0, drive->CountOf(MCI_STOP)) << "the seek ends the play";
  EXPECT_EQ(TrackStart(1), drive->CurrentPositionMs());
  EXPECT_FALSE(player->Timer2->isActive());
  EXPECT_FALSE(player->Label1->IsBlank());
  EXPECT_EQ(QStringLiteral("стоп"), State());
  EXPECT_TRUE(player->Paused) << "a stop leaves the pause flag set";

  // The flag left set by the stop is what makes this call start play. It starts at the beginning
  // of track 1, not at the 12 s where the pause came, because the stop has moved the drive.
  player->PauseExecute();
  EXPECT_TRUE(drive->Playing());
  EXPECT_EQ(TrackStart(1), drive->CurrentPositionMs());
  EXPECT_FALSE(player->Paused);
  EXPECT_EQ(QStringLiteral("воспр."), State());
}

TEST_F(TransportTest, PauseWhileStoppedWithoutAPauseDoesNothing) {
  StartOn({60000, 70000});
  // Same command as the resume in the test above, but here no pause has set the Paused flag, so
  // there is nothing to resume.
  player->PauseExecute();
  EXPECT_FALSE(drive->Playing());
  EXPECT_FALSE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("готов"), State());
}

TEST_F(TransportTest, AFailedPlayShowsTheDevicesTextAndChangesNothing) {
  StartOn({60000, 70000});
  // The fault is set after StartOn, so the disc is opened and read normally and the refusal meets
  // the play command itself.
  drive->FailCommand(MCI_PLAY, MCIERR_HARDWARE);
  player->PlayExecute();
  // An ASSERT, because the next line indexes the first message and would read past an empty
  // vector.
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(device::ErrorText(MCIERR_HARDWARE), messages[0].text);
  EXPECT_FALSE(messages[0].text.isEmpty());
  EXPECT_FALSE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("готов"), State());
}

TEST_F(TransportTest, AFailedSeekLeavesStopAndSeekToStartAsTheyWere) {
  StartOn({60000, 70000});
  player->PlayExecute();
  // The two commands answer a refused seek differently: StopExecute leaves the text, the play and
  // the poll as they were, while SeekToStartExecute ends the run regardless.
  drive->FailCommand(MCI_SEEK);
  player->StopExecute();
  EXPECT_EQ(QStringLiteral("воспр."), State()) << "the panel keeps its text";
  EXPECT_TRUE(drive->Playing());
  EXPECT_TRUE(player->Timer1->isActive()) << "the device plays on, and the poll follows it";
  player->SeekToStartExecute();
  EXPECT_EQ(QStringLiteral("готов"), State()) << "ready even when the seek failed";
  EXPECT_FALSE(player->Timer1->isActive());
  EXPECT_FALSE(drive->Playing()) << "the run ends: the device is stopped instead";
}

// Next and Previous while stopped: where they lead in the active order.
struct StepCase {
  const char* name;
  // Track numbers by position, with -1 for a removed slot: in {3, 1, 4, 2} position 1 plays track
  // 3.
  std::vector<std::int8_t> order;
  bool repeat;
  bool intro;
  // A position in the order counted from 1, not a track number; the same holds for the target
  // below.
  std::uint8_t from;
  bool next;  // else Previous
  std::uint8_t to;
  bool ready;  // ended at the first position with "готов"
};

TEST_F(TransportTest, StepsThroughTheActiveOrder) {
  // The end of the list depends on removed slots. Without repeat, Next at position 4 of a full
  // order stays there, but at position 2 of {2, 3, -1, -1} it returns to position 1 with the ready
  // word. Repeat wraps to 1 in both and leaves the stopped word.
  const std::vector<StepCase> cases = {
      {"previous at 1 without repeat", {1, 2, 3, 4}, false, false, 1, false, 1, false},
      {"next at n without repeat", {1, 2, 3, 4}, false, false, 4, true, 4, false},
      {"next at n in intro mode", {1, 2, 3, 4}, false, true, 4, true, 1, true},
      {"next at n with repeat wraps", {1, 2, 3, 4}, true, false, 4, true, 1, false},
      {"previous at 1 with repeat wraps", {1, 2, 3, 4}, true, false, 1, false, 4, false},
      {"next in a custom order", {3, 1, 4, 2}, false, false, 1, true, 2, false},
      {"previous in a custom order", {3, 1, 4, 2}, false, false, 3, false, 2, false},
      {"next at the last live position", {2, 3, -1, -1}, false, false, 2, true, 1, true},
      {"the same in intro mode", {2, 3, -1, -1}, false, true, 2, true, 1, true},
      {"the same with repeat", {2, 3, -1, -1}, true, false, 2, true, 1, false},
      {"previous at 1 lands on the last live", {2, 3, -1, -1}, true, false, 1, false, 2, false},
  };
  StartOn({60000, 70000, 80000, 90000});
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::int8_t>& order = c.order;
    const std::uint8_t from = c.from;
    const std::uint8_t to = c.to;
    // The order goes in before the position is chosen, because GoToPosition refuses a position
    // that has no track in the order then active.
    SetOrder(order);
    player->RepeatOn = c.repeat;
    player->ForcePlay = c.intro;
    player->GoToPosition(from);
    ASSERT_EQ(from, player->CurrentIndex);
    // Start leaves the ready word in the panel. Writing the stopped word here means a ready word
    // seen after the step was put there by the step.
    player->ShowPlayState(player::PlayState::Stopped);
    const std::uint32_t before = drive->CurrentPositionMs();

    if (c.next) {
      player->NextExecute();
    } else {
      player->PreviousExecute();
    }
    EXPECT_EQ(to, player->CurrentIndex);
    EXPECT_EQ(c.ready ? QStringLiteral("готов") : QStringLiteral("стоп"), State());
    // A step that cannot move must leave the drive where it stood. Otherwise the target position
    // is turned into a track: in {3, 1, 4, 2} position 2 holds track 1, so the drive must stand at
    // the start of track 1.
    const std::uint32_t expected = from == to ? before : TrackStart(order[to - 1]);
    EXPECT_EQ(expected, drive->CurrentPositionMs());
    EXPECT_FALSE(drive->Playing());
    EXPECT_FALSE(player->Timer1->isActive()) << "stopped steps only move";
  }
}

TEST_F(TransportTest, StepsThatCannotMoveLeaveAPlayingRunAlone) {
  StartOn({60000, 70000, 80000});
  player->PlayExecute();
  drive->ClearLog();
  player->PreviousExecute();
  EXPECT_TRUE(player->Timer1->isActive());
  // An empty log means the refused step sent the drive no request at all, not even a stop or a
  // status question.
  EXPECT_TRUE(drive->Log().empty());

  player->GoToPosition(3);
  // GoToPosition may have sent requests of its own, so they are cleared before the step under
  // test.
  drive->ClearLog();
  player->NextExecute();
  EXPECT_TRUE(player->Timer1->isActive());
  EXPECT_TRUE(drive->Log().empty());
  EXPECT_EQ(3, player->CurrentIndex);
}

TEST_F(TransportTest, AStepWhilePlayingStopsSeeksAndPlaysOn) {
  StartOn({60000, 70000, 80000});
  player->PlayExecute();
  clock->Advance(5000);
  drive->ClearLog();
  player->NextExecute();
  EXPECT_EQ(1, CountWithFlags(MCI_STOP, MCI_WAIT)) << "stop before seek, waiting";
  EXPECT_EQ(1, CountWithFlags(MCI_SEEK, MCI_TO | MCI_WAIT));
  EXPECT_TRUE(drive->Playing());
  EXPECT_EQ(TrackStart(2), drive->CurrentPositionMs());
  EXPECT_TRUE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("2/3"), player->StatusText(player::kTrackPanel));

  // With this field off, a step while playing goes straight to the seek: the same move, back to
  // track 1, must send no MCI_STOP and still play on.
  player->StopBeforeSeek = false;
  drive->ClearLog();
  player->PreviousExecute();
  EXPECT_EQ(0, drive->CountOf(MCI_STOP));
  EXPECT_TRUE(drive->Playing());
  EXPECT_EQ(TrackStart(1), drive->CurrentPositionMs());
}

TEST_F(TransportTest, SeekToStartStandsAtTheFirstPositionOfTheActiveOrder) {
  StartOn({60000, 70000, 80000});
  // Position 1 now holds track 2, so the expected place is the start of track 2 and not the
  // beginning of the disc. The Next below first moves to position 2, which makes the return
  // visible.
  SetOrder({2, 3, 1});
  player->PlayExecute();
  player->NextExecute();
  drive->ClearLog();
  player->SeekToStartExecute();
  EXPECT_EQ(1, CountWithFlags(MCI_STOP, MCI_WAIT));
  EXPECT_EQ(1, player->CurrentIndex);
  EXPECT_EQ(TrackStart(2), drive->CurrentPositionMs());
  EXPECT_FALSE(drive->Playing());
  EXPECT_FALSE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("готов"), State());
}

// Both numbers are seconds into track 1, which is 60 s long.
struct FiveSecondCase {
  int from;
  bool forward;
  int to;
};

TEST_F(TransportTest, FiveSecondStepsStayWithinTheTrack) {
  StartOn({60000, 70000});
  // A step past an edge is cut to it: 57 forward gives 60, not 62, and 3 back gives 0, not -2. At
  // 60 a forward step stays at 60.
  for (const FiveSecondCase& c : std::vector<FiveSecondCase>{
           {10, true, 15}, {57, true, 60}, {60, true, 60}, {20, false, 15}, {3, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.from << (c.forward ? " forward" : " back"));
    player->Slider->SetValue(c.from);
    player->ShowPlayState(player::PlayState::Stopped);
    if (c.forward) {
      player->Fwd5SecExecute();
    } else {
      player->Rew5SecExecute();
    }
    EXPECT_EQ(c.to, player->Slider->Value());
    // The slider counts seconds and the drive milliseconds, so a value of 15 must put the drive
    // 15000 ms after the track's start.
    EXPECT_EQ(TrackStart(1) + static_cast<std::uint32_t>(c.to) * 1000, drive->CurrentPositionMs());
    EXPECT_EQ(QStringLiteral("стоп"), State()) << "the state word that stood before";
    EXPECT_FALSE(drive->Playing());
  }
}

TEST_F(TransportTest, ASeekWhilePlayingStopsWithoutWaitingAndPlaysOn) {
  StartOn({60000, 70000});
  player->PlayExecute();
  // Sets the mark first, so the test can show that a seek keeps the asterisk in the state word.
  player->StopAfterEndExecute();
  ASSERT_EQ(QStringLiteral("воспр.*"), State());
  player->Slider->SetValue(30);
  drive->ClearLog();
  player->Fwd5SecExecute();
  // Flags of exactly 0 mean no MCI_WAIT, unlike the step between tracks, whose stop carries it.
  EXPECT_EQ(1, CountWithFlags(MCI_STOP, 0)) << "the stop before a slider seek does not wait";
  EXPECT_EQ(1, CountWithFlags(MCI_SEEK, MCI_TO | MCI_WAIT));
  EXPECT_TRUE(drive->Playing());
  // The step counts from the slider's 30, giving 35 s, although the drive's clock has not moved
  // since play began.
  EXPECT_EQ(TrackStart(1) + 35000, drive->CurrentPositionMs());
  EXPECT_TRUE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("воспр.*"), State());
  EXPECT_EQ(QStringLiteral("0:35"), player->Label1->text());
}

TEST_F(TransportTest, AFailedSliderSeekWhilePlayingPlaysOn) {
  StartOn({60000, 70000});
  player->PlayExecute();
  // The stop comes before the seek, so when the seek is refused the drive has to be set playing
  // again to end up as checked below.
  drive->FailCommand(MCI_SEEK);
  player->Fwd5SecExecute();
  EXPECT_TRUE(drive->Playing()) << "the poll must keep following a device that plays";
  EXPECT_TRUE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("воспр."), State());
}

// Every shuffled order holds the tracks of the disc's order once each, removed slots in place.
TEST_F(TransportTest, EveryShuffledOrderIsAPermutationOfTheDiscsOrder) {
  StartOn({60000, 70000, 80000, 90000, 100000, 110000});
  unsigned seed = 0;
  // The lambda holds the local by reference, so the loop's own counter below is the seed of each
  // shuffle.
  player->RandomSeed = [&seed] { return seed; };
  for (const std::vector<std::int8_t>& order :
       std::vector<std::vector<std::int8_t>>{{1, 2, 3, 4, 5, 6},
                                             {6, 5, 4, 3, 2, 1},
                                             {3, 1, 6, -1, -1, -1},
                                             {2, -1, -1, -1, -1, -1},
                                             {-1, -1, -1, -1, -1, -1}}) {
    SetOrder(order);
    // A multiset, because -1 may occur several times: {3, 1, 6, -1, -1, -1} must come back with
    // all three.
    std::multiset<std::int8_t> expected(order.begin(), order.end());
    std::set<std::vector<std::int8_t>> seen;
    for (seed = 1; seed <= 40; ++seed) {
      player->ShuffleExecute();
      ASSERT_TRUE(player->ShuffleOn);
      const std::vector<std::int8_t> shuffled = player->ShuffleOrder;
      ASSERT_EQ(order.size(), shuffled.size());
      EXPECT_EQ(expected, std::multiset<std::int8_t>(shuffled.begin(), shuffled.end()));
      for (std::size_t p = 0; p < order.size(); ++p) {
        EXPECT_EQ(order[p] == -1, shuffled[p] == -1) << "slot " << p;
      }
      seen.insert(shuffled);
      // Switching off empties the shuffled order, so the next seed starts again from the disc's
      // order.
      player->ShuffleExecute();
      EXPECT_TRUE(player->ShuffleOrder.empty());
    }
    const auto live = std::count_if(order.begin(), order.end(), [](auto e) { return e > 0; });
    // The orders used have 6, 3, 1 or 0 live entries. With one or none a single arrangement
    // exists, so different results cannot be asked for; three already allow six.
    if (live >= 3) {
      EXPECT_GT(seen.size(), 1u) << "the seed draws different orders";
    }
  }
}

TEST_F(TransportTest, ShuffleIsSeededAtEverySwitchingOn) {
  // Eight tracks have 40320 arrangements, so two equal orders are hardly a coincidence.
  StartOn({60000, 70000, 80000, 90000, 100000, 110000, 120000, 130000});
  int seeds = 0;
  player->RandomSeed = [&seeds] {
    ++seeds;
    return 7u;
  };
  player->ShuffleExecute();
  const std::vector<std::int8_t> first = player->ShuffleOrder;
  player->ShuffleExecute();
  EXPECT_EQ(1, seeds) << "switching off draws nothing";
  player->ShuffleExecute();
  EXPECT_EQ(2, seeds);
  EXPECT_EQ(first, player->ShuffleOrder) << "the same seed gives the same order";
}

TEST_F(TransportTest, ShuffleOnStandsAtTheFirstPositionAndOffKeepsTheTrack) {
  StartOn({60000, 70000, 80000, 90000});
  player->RandomSeed = [] { return 3u; };
  // Starts away from position 1, so that the return to it by the shuffle can be seen.
  player->GoToPosition(3);
  player->ShuffleExecute();
  EXPECT_TRUE(player->Shuffle->isChecked());
  EXPECT_EQ(1, player->CurrentIndex);
  EXPECT_EQ(TrackStart(player->ShuffleOrder[0]), drive->CurrentPositionMs());
  EXPECT_FALSE(drive->Playing());

  player->PlayExecute();
  player->NextExecute();
  const int track = CurrentTrack();
  ASSERT_EQ(player->ShuffleOrder[1], track);
  drive->ClearLog();
  player->ShuffleExecute();
  EXPECT_FALSE(player->Shuffle->isChecked());
  EXPECT_EQ(track, CurrentTrack());
  // In the plain order, position and track number are equal, so the kept track also gives the new
  // index. In the shuffled order the same track stood at position 2.
  EXPECT_EQ(track, player->CurrentIndex) << "its position in the plain order";
  EXPECT_TRUE(drive->Log().empty()) << "nothing is sought or played";
  EXPECT_TRUE(drive->Playing());

  // Switched on while playing: play goes on with the first track of the new order.
  player->ShuffleExecute();
  EXPECT_TRUE(drive->Playing());
  EXPECT_EQ(TrackStart(player->ShuffleOrder[0]), drive->CurrentPositionMs());
  EXPECT_EQ(1, player->CurrentIndex);
}

TEST_F(TransportTest, ShuffleWithoutADiscIsBuiltForEachDiscLoaded) {
  drive = AddDrive('D', {60000, 70000, 80000});
  // The door is open before Start, so the player comes up without a disc and the shuffle has no
  // tracks to arrange.
  drive->SetDoorOpen(true);
  Start();
  ASSERT_TRUE(player->NoDisc);
  player->ShuffleExecute();
  EXPECT_TRUE(player->ShuffleOn);
  EXPECT_TRUE(player->ShuffleOrder.empty());

  drive->SetDoorOpen(false);
  player->OpenDevice();
  ASSERT_FALSE(player->NoDisc);
  // Sorting a copy checks which tracks are present without depending on the arrangement drawn.
  std::vector<std::int8_t> sorted = player->ShuffleOrder;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ((std::vector<std::int8_t>{1, 2, 3}), sorted);
  EXPECT_EQ(TrackStart(player->ShuffleOrder[0]), drive->CurrentPositionMs());

  // Shuffle stays on across the change of disc, so the three-entry order must be replaced by one
  // of five.
  drive->InsertDisc(VirtualDisc::Audio({60000, 70000, 80000, 90000, 100000}));
  player->OpenDevice();
  sorted = player->ShuffleOrder;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ((std::vector<std::int8_t>{1, 2, 3, 4, 5}), sorted) << "never another disc's order";
}

TEST_F(TransportTest, SwitchesFlipTheirFieldsAndMarks) {
  StartOn({60000});
  // Qt toggles a checkable action's mark itself on trigger(), while a direct call of the handler
  // does not. Going on by one route and off by the other checks that field and mark agree after
  // both.
  player->RepeatAction->trigger();
  EXPECT_TRUE(player->RepeatOn);
  EXPECT_TRUE(player->RepeatAction->isChecked());
  player->RepeatActionExecute();
  EXPECT_FALSE(player->RepeatOn);
  EXPECT_FALSE(player->RepeatAction->isChecked());
  player->RezhOznak->trigger();
  EXPECT_TRUE(player->ForcePlay);
  EXPECT_TRUE(player->RezhOznak->isChecked());
  player->RezhOznakExecute();
  EXPECT_FALSE(player->ForcePlay);
  EXPECT_FALSE(player->RezhOznak->isChecked());
}

TEST_F(TransportTest, StopAfterEndMarksThePlayingWord) {
  StartOn({60000});
  player->PlayExecute();
  // The action's trigger and a direct call each flip the mark once.
  player->StopAfterEnd->trigger();
  EXPECT_TRUE(player->StopAfterEnd->isChecked());
  EXPECT_EQ(QStringLiteral("воспр.*"), State());
  player->StopAfterEndExecute();
  EXPECT_FALSE(player->StopAfterEnd->isChecked());
  EXPECT_EQ(QStringLiteral("воспр."), State());

  player->PauseExecute();
  // During a pause the switch changes the mark alone; the pause word gets no asterisk.
  player->StopAfterEndExecute();
  EXPECT_TRUE(player->StopAfterEnd->isChecked());
  EXPECT_EQ(QStringLiteral("пауза"), State());
  player->PauseExecute();
  EXPECT_EQ(QStringLiteral("воспр."), State()) << "play writes the plain word, the mark stays";
  EXPECT_TRUE(player->StopAfterEnd->isChecked());
}

// An edit of the order that takes the entry of the current position leaves it on the last live one.
TEST_F(TransportTest, ACurrentPositionOnARemovedSlotMovesToTheLastLiveOne) {
  StartOn({60000, 70000, 80000});
  player->GoToPosition(3);
  // Slot 3 loses its track while it is current, and SetOrder calls KeepCurrentOnLiveEntry, which
  // brings the position to 2.
  SetOrder({1, 2, -1});
  player->ShowCurrentTrack();
  EXPECT_EQ(2, player->CurrentIndex);
  // The second number still counts the removed slot: 3, though two entries are live.
  EXPECT_EQ(QStringLiteral("2/3"), player->StatusText(player::kTrackPanel));
  player->ShowPlayState(player::PlayState::Stopped);
  player->NextExecute();
  EXPECT_EQ(1, player->CurrentIndex);
  EXPECT_EQ(QStringLiteral("готов"), State()) << "the end of the live part";
}

TEST_F(TransportTest, WithEveryEntryRemovedTheCommandsHarmNothing) {
  StartOn({60000, 70000, 80000});
  player->GoToPosition(2);
  SetOrder({-1, -1, -1});
  player->PlayExecute();
  EXPECT_FALSE(drive->Playing()) << "nothing to play";
  // ShuffleExecute is listed twice, so shuffle goes on and off again before the commands after it
  // run.
  for (auto command : {&player::TMainF::NextExecute, &player::TMainF::PreviousExecute,
                       &player::TMainF::Fwd5SecExecute, &player::TMainF::Rew5SecExecute,
                       &player::TMainF::PauseExecute, &player::TMainF::ShuffleExecute,
                       &player::TMainF::ShuffleExecute, &player::TMainF::StopExecute,
                       &player::TMainF::SeekToStartExecute, &player::TMainF::ShowCurrentTrack,
                       &player::TMainF::SliderStopTracking, &player::TMainF::SliderTracking}) {
    ((*player).*command)();
  }
  player->GoToPosition(1);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(player->HasCurrentTrack());
  EXPECT_FALSE(drive->Playing());
  // Position 0 stands for having no current track.
  EXPECT_EQ(QStringLiteral("0/3"), player->StatusText(player::kTrackPanel));
  EXPECT_EQ(QStringLiteral("Sorvo CD-Player"), ApplicationTitle());
}

TEST_F(TransportTest, EmptyingTheOrderWhilePlayingEndsTheRun) {
  StartOn({60000, 70000, 80000});
  player->PlayExecute();
  SetOrder({-1, -1, -1});
  // SetOrder itself sends the drive nothing; the poll run by this tick finds no live entry and
  // ends the run.
  Tick();
  EXPECT_FALSE(drive->Playing());
  EXPECT_FALSE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("готов"), State());
}

TEST_F(TransportTest, AStoredOrderWithEveryEntryRemovedLoadsWithoutATrack) {
  VirtualDisc disc = VirtualDisc::Audio({60000, 70000});
  // The identity matches both the catalogue file's name and its Ident line, which ties the stored
  // order to this disc. The file is written before Start so that it is there when the disc is
  // loaded.
  disc.identity = "0A0B0C0D";
  drive = AddDrive('D', disc);
  ASSERT_TRUE(test::WriteFileBytes(catalogue.file(QStringLiteral("0A0B0C0D")),
                                   "[Disc]\r\nIdent=0A0B0C0D\r\nPlaylist=-1 -1\r\n"));
  Start();
  ASSERT_FALSE(player->NoDisc);
  ASSERT_EQ((std::vector<std::int8_t>{-1, -1}), player->CD->Order);
  EXPECT_FALSE(player->HasCurrentTrack());
  EXPECT_EQ(QStringLiteral("0/2"), player->StatusText(player::kTrackPanel));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(QStringLiteral("готов"), State());
}

TEST_F(TransportTest, GoToPositionRefusesAPositionWithoutATrack) {
  StartOn({60000, 70000, 80000});
  SetOrder({2, 3, -1});
  // Position 3 is a removed slot, 0 and 4 lie just outside the order, and 255 is the largest value
  // the type holds. The empty log shows each is refused before the drive is asked anything.
  for (const std::uint8_t position : {0, 3, 4, 255}) {
    drive->ClearLog();
    player->GoToPosition(position);
    EXPECT_EQ(1, player->CurrentIndex);
    EXPECT_TRUE(drive->Log().empty());
  }
}

}  // namespace
