// Every device request of every command failing in turn: nothing crashes, and the state shown
// stays true to the device: "воспр." only while the device plays and the poll follows it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "transportfixture.h"

using namespace sorvo;
using namespace sorvo::drives;

namespace {

struct Command {
  const char* name;
  std::function<void(player::TMainF&)> run;
};

enum class From { Playing, Paused, Stopped, PlayingNearTheDiscEnd };

class DeviceFaultsTest : public test::TransportFixture {
 protected:
  // A player on a disc of three one-minute tracks, in the given state, with the device's log
  // cleared and the message boxes forgotten.
  void StartIn(From start) {
    player.reset();
    drive.reset();
    StartOn({60000, 60000, 60000});
    player->AutoPlay = false;
    switch (start) {
      case From::Playing:
        player->GoToPosition(2);
        player->PlayExecute();
        Tick(30000);
        break;
      case From::Paused:
        player->PlayExecute();
        Tick(5000);
        player->PauseExecute();
        break;
      case From::Stopped:
        break;
      case From::PlayingNearTheDiscEnd:
        player->GoToPosition(3);
        player->PlayExecute();
        Tick(57000);
        break;
    }
    drive->ClearLog();
    messages.clear();
  }

  void ExpectStateTrueToTheDevice(const std::string& where) {
    SCOPED_TRACE(where);
    const player::PlayState state = player->Status->State();
    EXPECT_EQ(player::StateWord(state), State()) << "the panel shows the player's state";
    const bool saysPlaying = player::IsPlaying(state);
    if (saysPlaying) {
      EXPECT_TRUE(drive->Playing()) << "says playing while nothing plays";
      EXPECT_TRUE(player->Timer1->isActive()) << "says playing while the poll is off";
    }
    if (player->Timer1->isActive()) {
      EXPECT_TRUE(saysPlaying) << "the poll runs under the state " << State().toStdString();
    }
    if (player->CD) {
      EXPECT_TRUE(player->HasCurrentTrack());
      EXPECT_GE(player->Slider->Value(), 0);
      EXPECT_LE(player->Slider->Value(), player->Slider->MaxValue());
    }
  }
};

TEST_F(DeviceFaultsTest, EachRequestOfEachCommandFailingInTurn) {
  const std::vector<Command> commands = {
      {"Play", [](player::TMainF& p) { p.PlayExecute(); }},
      {"Pause", [](player::TMainF& p) { p.PauseExecute(); }},
      {"Stop", [](player::TMainF& p) { p.StopExecute(); }},
      {"Next", [](player::TMainF& p) { p.NextExecute(); }},
      {"Previous", [](player::TMainF& p) { p.PreviousExecute(); }},
      {"SeekToStart", [](player::TMainF& p) { p.SeekToStartExecute(); }},
      {"Fwd5Sec", [](player::TMainF& p) { p.Fwd5SecExecute(); }},
      {"Rew5Sec", [](player::TMainF& p) { p.Rew5SecExecute(); }},
      {"GoToPosition 3", [](player::TMainF& p) { p.GoToPosition(3); }},
      {"Shuffle", [](player::TMainF& p) { p.ShuffleExecute(); }},
      {"poll", [](player::TMainF& p) { p.Timer1Timer(); }},
      {"CD check", [](player::TMainF& p) { p.Timer4Timer(); }},
      {"Eject", [](player::TMainF& p) { p.EjectExecute(); }},
      {"Reopen", [](player::TMainF& p) { p.N5Click(); }},
  };
  for (const From start :
       {From::Playing, From::Paused, From::Stopped, From::PlayingNearTheDiscEnd}) {
    for (const Command& command : commands) {
      // First without a fault, to learn how many requests the command makes from this state.
      StartIn(start);
      command.run(*player);
      const std::size_t requests = drive->Log().size();
      ExpectStateTrueToTheDevice(std::string(command.name) + " without a fault");
      for (std::size_t failing = 0; failing < requests; ++failing) {
        StartIn(start);
        // The count lives with the matcher: the drive keeps it until the player closes.
        auto seen = std::make_shared<std::size_t>(0);
        drive->FailWhen(
            [seen, failing](const test::VirtualRequest&) { return (*seen)++ == failing; });
        command.run(*player);
        ExpectStateTrueToTheDevice(std::string(command.name) + ", start " +
                                   std::to_string(static_cast<int>(start)) + ", request " +
                                   std::to_string(failing) + " of " + std::to_string(requests) +
                                   " failing");
        // The next tick finds a consistent player too.
        if (player->Timer1->isActive()) {
          Tick();
          ExpectStateTrueToTheDevice(std::string(command.name) + " then a tick");
        }
      }
    }
  }
}

}  // namespace
