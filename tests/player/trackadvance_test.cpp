// A run's advance without a window: a player that records what it is asked to do, on a virtual
// drive with a manual clock. The poll follows the device's own changes of track, jumps near the
// end only where the device would not go on by itself, ends the run at the very end of its last
// track, and wraps continuous play without a seek when the device can go on by itself.
#include "player/trackadvance.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "device/cdaudio.h"
#include "disc/cditems.h"
#include "drives/drivetable.h"
#include "support/scripteddrive.h"
#include "support/tempdir.h"

namespace sorvo::test {
namespace {

using namespace drives;
using Calls = std::vector<std::string>;

// A player of plain fields that tells the advance where the run stands and carries out its
// steps as the window does, recording each command in the order it runs.
class RecordingPlayer {
 public:
  std::int32_t device = -1;
  disc::TCD* cd = nullptr;
  std::vector<std::int8_t> order;
  std::uint8_t current = 1;
  bool shuffled = false;
  bool repeats = false;
  bool polling = true;
  bool stopAfterEnd = false;
  int seconds = 0;
  Calls calls;

  player::TrackAdvance::Run Run() const {
    return {.device = device,
            .disc = cd,
            .order = order,
            .current = current,
            .shuffled = shuffled,
            .repeats = repeats,
            .preview = std::nullopt,
            .polling = polling,
            .stopAfterEnd = stopAfterEnd,
            .shownSeconds = seconds,
            .positionHeld = false};
  }

  void Take(const player::TrackAdvance::Step& step) {
    using Command = player::TrackAdvance::Step::Command;
    if (step.showSeconds) seconds = *step.showSeconds;
    if (step.moveTo) current = *step.moveTo;
    switch (step.command) {
      case Command::None:
        break;
      case Command::Next:
        calls.emplace_back("next");
        break;
      case Command::PlayFrom:
        current = step.playFrom;
        calls.push_back("play from " + std::to_string(step.playFrom));
        break;
      case Command::EndRun:
        calls.emplace_back("stop polling");
        polling = false;
        calls.emplace_back("seek to start");
        break;
      case Command::SeekToStart:
        polling = false;
        calls.emplace_back("seek to start");
        break;
      case Command::PlayFailed:
        calls.emplace_back("device state");
        break;
    }
    if (step.stopAfterEnd) {
      polling = false;
      calls.emplace_back("stop");
      stopAfterEnd = false;
    }
    if (step.moveTo) calls.push_back("show " + std::to_string(current));
    if (step.refreshPlayList) calls.emplace_back("refresh list");
    if (step.writeNowPlaying) calls.emplace_back("now playing");
  }
};

class TrackAdvanceTest : public ::testing::Test {
 protected:
  // Ten-second tracks: starts at 2 s, 12 s, 22 s; the disc ends at 32 s.
  void SetUp() override {
    disc::TCD::SetCatalogueFolder(catalogue.path());
    DriveTable::Instance().Clear();
    drive = std::make_shared<ScriptedDrive>(VirtualDisc::Audio({10000, 10000, 10000}), clock);
    DriveTable::Instance().Install('D', drive);
    ASSERT_EQ(0u, device::OpenCdAudio("D:", player.device));
    cd.ReadTOC(player.device);
    player.cd = &cd;
    player.order = {1, 2, 3};
  }
  void TearDown() override {
    device::CloseDevice(player.device, true);
    DriveTable::Instance().Clear();
    disc::TCD::SetCatalogueFolder(QString());
  }

  std::uint32_t TrackStart(int track) { return cd.Tracks.Items(track - 1).StartPos(); }
  // The player stands at a position and the device plays it from `intoMs` into its track.
  void PlayingAt(std::uint8_t position, std::uint32_t intoMs = 0) {
    player.current = position;
    drive->StartPlaying(TrackStart(player.order[position - 1]) + intoMs);
    drive->ClearLog();
  }
  void Tick(std::int64_t ms = 1000) {
    clock->Advance(ms);
    player.Take(advance.Poll(player.Run()));
  }
  void EndTimerFires() { player.Take(advance.CheckTrackEnd(player.Run())); }
  void FireEndTimer() {
    ASSERT_TRUE(advance.TrackEndTimer()->isActive());
    clock->Advance(advance.TrackEndTimer()->interval());
    EndTimerFires();
  }

  TempDir catalogue;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::shared_ptr<ScriptedDrive> drive;
  disc::TCD cd;
  RecordingPlayer player;
  player::TrackAdvance advance;
};

TEST_F(TrackAdvanceTest, FollowsTheTrackTheDeviceMovedTo) {
  struct Case {
    const char* name;
    std::vector<std::int8_t> order;
    bool stopAfterEnd;
    std::uint8_t current;  // after the device moved from track 1 into track 2
    Calls calls;
  };
  const std::vector<Case> cases{
      {"plain order", {1, 2, 3}, false, 2, {"show 2", "now playing"}},
      {"custom order", {1, 3, 2}, false, 3, {"show 3", "now playing"}},
      {"stop after end", {1, 2, 3}, true, 2, {"stop", "show 2"}},
      // A track that is not in the order: the order moves on from the old position.
      {"removed track", {1, 3, -1}, false, 1, {"next"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player.order = c.order;
    cd.Order = c.order;
    cd.CustomOrder = c.order != std::vector<std::int8_t>{1, 2, 3};
    player.stopAfterEnd = c.stopAfterEnd;
    player.polling = true;
    player.calls.clear();
    PlayingAt(1, 9500);
    Tick();  // the device is 0.5 s into track 2 by itself
    EXPECT_EQ(c.current, player.current);
    EXPECT_EQ(c.calls, player.calls) << "the line is written once, by whoever wrote it first";
    EXPECT_FALSE(player.stopAfterEnd);
    EXPECT_EQ(0, drive->CountOf(MCI_SEEK));
  }
}

TEST_F(TrackAdvanceTest, JumpsNearTheEndOnlyWhereTheDeviceWouldNotGoOn) {
  struct Case {
    const char* name;
    std::vector<std::int8_t> order;
    bool shuffled;
    Calls calls;
  };
  const std::vector<Case> cases{
      {"plain order plays on", {1, 2, 3}, false, {}},
      {"custom order, next track follows", {1, 2, 3}, false, {}},
      {"custom order jumps", {1, 3, 2}, false, {"next"}},
      {"shuffle jumps", {1, 2, 3}, true, {"next"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player.order = c.order;
    cd.Order = c.order;
    player.shuffled = c.shuffled;
    cd.CustomOrder = std::string(c.name).starts_with("custom");
    player.calls.clear();
    PlayingAt(1);
    for (int i = 0; i < 7; ++i) Tick();
    EXPECT_TRUE(player.calls.empty()) << "7 s of 10: not ending yet";
    EXPECT_EQ(7, player.seconds);
    Tick();  // 8 s: within the last 2.2 s
    EXPECT_EQ(c.calls, player.calls);
  }
}

TEST_F(TrackAdvanceTest, TheRunsLastTrackEndsAtItsVeryEnd) {
  PlayingAt(3);
  Tick(8500);
  ASSERT_TRUE(advance.TrackEndTimer()->isActive()) << "aimed within the last two ticks";
  EXPECT_EQ(1500, advance.TrackEndTimer()->interval());
  EXPECT_EQ(Qt::PreciseTimer, advance.TrackEndTimer()->timerType());
  clock->Advance(1499);
  EndTimerFires();
  EXPECT_TRUE(player.calls.empty()) << "a millisecond early: the timer waits for the rest";
  EXPECT_EQ(1, advance.TrackEndTimer()->interval());
  FireEndTimer();
  EXPECT_EQ((Calls{"stop polling", "seek to start", "now playing"}), player.calls);

  // A run stopped after the timer was aimed is left alone when it fires.
  player.calls.clear();
  player.polling = true;
  PlayingAt(3);
  Tick(8500);
  player.polling = false;
  FireEndTimer();
  EXPECT_TRUE(player.calls.empty());
}

TEST_F(TrackAdvanceTest, ContinuousPlayWrapsWithoutASeekWhenTheDeviceGoesOnByItself) {
  struct Case {
    const char* name;
    bool refuse;  // the device cannot go on by itself
    Calls calls;
  };
  const std::vector<Case> cases{
      {"device wraps", false, {"show 1", "refresh list", "now playing"}},
      {"device refuses", true, {"play from 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.refuse) drive->FailCommand(MCI_SORVO_CONTINUE, MCIERR_UNSUPPORTED_FUNCTION);
    player.repeats = true;
    player.calls.clear();
    PlayingAt(3);
    advance.ForgetWrap();
    advance.UpdateQueuedWrap(player.Run());
    ASSERT_TRUE(advance.WrapAsked());
    EXPECT_EQ(!c.refuse, advance.WrapAsked()->accepted);
    EXPECT_EQ(TrackStart(3) + 10000, advance.WrapAsked()->atMs);
    EXPECT_EQ(1u, advance.WrapAsked()->toTrack);
    Tick(9000);
    advance.UpdateQueuedWrap(player.Run());
    EXPECT_EQ(1, drive->CountOf(MCI_SORVO_CONTINUE)) << "asked once while nothing changed";
    if (c.refuse) {
      FireEndTimer();
    } else {
      Tick(2000);
      EXPECT_EQ(TrackStart(1) + 1000, drive->CurrentPositionMs()) << "no time lost at the wrap";
      EXPECT_EQ(0, drive->CountOf(MCI_SEEK));
      EXPECT_FALSE(advance.WrapAsked()) << "taken";
    }
    EXPECT_EQ(c.calls, player.calls);
    EXPECT_EQ(1, player.current);
    drive->ClearFaults();
  }
}

TEST_F(TrackAdvanceTest, AWrapNoLongerWantedIsTakenBack) {
  player.repeats = true;
  PlayingAt(3);
  advance.UpdateQueuedWrap(player.Run());
  ASSERT_TRUE(advance.WrapAsked());
  player.repeats = false;
  advance.UpdateQueuedWrap(player.Run());
  EXPECT_FALSE(advance.WrapAsked());
  EXPECT_EQ(2, drive->CountOf(MCI_SORVO_CONTINUE)) << "asked, then dropped";
  EXPECT_FALSE(player::TrackAdvance::WrapsAtEnd(player.Run()));

  // A custom order whose live part ends before removed slots ends the run even with repeat.
  player.repeats = true;
  player.order = {3, 1, -1};
  player.current = 2;
  EXPECT_FALSE(player::TrackAdvance::WrapsAtEnd(player.Run()));
  player.shuffled = true;
  EXPECT_TRUE(player::TrackAdvance::WrapsAtEnd(player.Run()));
}

}  // namespace
}  // namespace sorvo::test
