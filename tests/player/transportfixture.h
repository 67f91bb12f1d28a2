#pragma once
// A player on one virtual drive, with the poll driven by hand: Tick moves the drive's clock and
// runs one poll, as Timer1 would.
#include <QFile>
#include <string>
#include <vector>

#include "playerfixture.h"

namespace sorvo::test {

class TransportFixture : public PlayerFixture {
 protected:
  // Starts the player on drive D: holding a disc of these track lengths.
  player::TMainF& StartOn(const std::vector<std::uint32_t>& lengths) {
    drive = AddDrive('D', lengths);
    Start();
    return *player;
  }

  // Makes the disc's own order the given one, as the play list's edits leave it: the current
  // position kept on a live entry when one is left.
  void SetOrder(const std::vector<std::int8_t>& order) {
    player->CD->Order = order;
    player->CD->CustomOrder = false;
    for (std::size_t p = 0; p < order.size(); ++p) {
      if (order[p] != static_cast<std::int8_t>(p + 1)) player->CD->CustomOrder = true;
    }
    player->KeepCurrentOnLiveEntry();
  }

  void Tick(std::int64_t ms = 1000) {
    clock->Advance(ms);
    player->Timer1Timer();
  }

  // Ticks until the poll stops or the limit is reached; the number of ticks run.
  int TickUntilStopped(int limit) {
    int ticks = 0;
    while (player->Timer1->isActive() && ticks < limit) {
      Tick();
      ++ticks;
    }
    return ticks;
  }

  std::uint32_t TrackStart(int track) const {
    return player->CD->Tracks.Items(track - 1).StartPos();
  }
  int CurrentTrack() const { return player->CurrentTrackIndex() + 1; }

  // Device requests of a command with exactly these flags since the log was cleared.
  int CountWithFlags(std::uint32_t command, std::uint32_t flags, std::uint32_t item = 0) const {
    int count = 0;
    for (const VirtualRequest& r : drive->Log()) {
      if (r.command == command && r.flags == flags && (item == 0 || r.item == item)) ++count;
    }
    return count;
  }

  std::string FileBytes(const QString& path) const { return ReadFileBytes(path); }

  std::shared_ptr<ScriptedDrive> drive;
};

}  // namespace sorvo::test
