#pragma once
// Following the device through a run and advancing through the active order: the one-second
// poll step, the precise end of the run's last track, the wrap of continuous play asked of the
// device ahead of time, and the device's own changes of track. It holds no widgets and commands
// nothing of the player: each call is given where the run stands and answers with the step the
// player takes, which the player carries out once the call has returned.
#include <QObject>
#include <cstdint>
#include <optional>
#include <vector>

#include "player/activeorder.h"

class QTimer;

namespace sorvo::disc {
class TCD;
}

namespace sorvo::player {

class TrackAdvance : public QObject {
  Q_OBJECT

 public:
  // Where the run stands, as the player tells it at each call.
  struct Run {
    std::int32_t device = -1;  // -1: none
    disc::TCD* disc = nullptr;
    // The active order and the current position in it (1-based).
    const std::vector<std::int8_t>& order;
    std::uint8_t current = 0;
    bool shuffled = false;
    bool repeats = false;
    // Intro mode's length in seconds; nothing while intro mode is off.
    std::optional<std::int32_t> preview;
    // Whether the poll runs, as it does exactly while the player plays.
    bool polling = false;
    bool stopAfterEnd = false;
    // The position bar in whole seconds of the current track; whether the user holds its thumb.
    int shownSeconds = 0;
    bool positionHeld = false;

    OrderPosition Position() const;
    bool HasCurrentTrack() const { return Position().HasTrack(); }
    std::uint8_t CurrentTrackIndex() const { return Position().TrackIndex(); }
    int LastLivePosition() const { return Position().LastLive(); }
  };

  // What the player does after a call, in this order: show the seconds, make the position the
  // device went to current, run the command, stop as the armed stop after end asks, show the new
  // current track, refresh the play list, write the now-playing line.
  struct Step {
    enum class Command {
      None,
      Next,         // the next position, as the key does
      PlayFrom,     // makes `playFrom` current, stands at its start and plays from there
      EndRun,       // the poll stops and the player stands at the start of the order
      SeekToStart,  // stands at the start of the order
      PlayFailed,   // the poll and the state follow the device; `error` is told the user
    };
    std::optional<int> showSeconds;
    std::optional<std::uint8_t> moveTo;
    Command command = Command::None;
    std::uint8_t playFrom = 0;
    std::uint32_t error = 0;
    bool stopAfterEnd = false;  // stop, then disarm the stop after end
    bool refreshPlayList = false;
    // The step changed what the line tells and no command it runs writes it.
    bool writeNowPlaying = false;

    bool operator==(const Step&) const = default;
  };

  // The wrap of a continuous run, asked of the device ahead of the end of the last live track so
  // that it goes on into the first track without a break in the sound: from which position (the
  // last live one), at which disc time, into which track, and whether the device took it. It is
  // asked as soon as the device would play on into that track by itself, or the track starts.
  struct QueuedWrap {
    std::uint8_t fromIndex = 0;
    std::uint32_t atMs = 0;
    std::uint32_t toTrack = 0;
    bool accepted = false;
  };

  explicit TrackAdvance(QObject* parent = nullptr);

  // One poll of the device, as each tick of the one-second poll runs it.
  Step Poll(const Run& run);
  // The end of the track at the last live position: a one-shot timer aimed at its very end, so
  // that the run ends or wraps when the track has played out rather than at the next tick. The
  // player runs CheckTrackEnd when it fires.
  QTimer* TrackEndTimer() const { return trackEndTimer_; }
  Step CheckTrackEnd(const Run& run);
  // The current track has played out: the order goes on, wraps or ends the run.
  Step TrackEnded(const Run& run);

  const std::optional<QueuedWrap>& WrapAsked() const { return wrapAsked_; }
  // A new play, a pause or a stop: what was asked of the last play no longer holds.
  void ForgetWrap() { wrapAsked_.reset(); }
  // Whether the run goes on from the first position when its last live track ends.
  static bool WrapsAtEnd(const Run& run);
  // Whether the device goes from the current position to the last live one by itself.
  static bool PlaysOnToLast(const Run& run);
  // Asks the device for the wrap the run will make, or drops one no longer wanted.
  void UpdateQueuedWrap(const Run& run);

 private:
  Step PollDevice(const Run& run);
  void ArmTrackEnd(std::uint32_t remainingMs);
  Step FollowDeviceTrack(const Run& run, std::uint32_t deviceTrack);
  // The device made the asked wrap by itself (it plays `deviceTrack`): the first position is
  // then current and shown.
  std::optional<Step> TakeQueuedWrap(std::uint32_t deviceTrack);

  QTimer* trackEndTimer_ = nullptr;
  std::optional<QueuedWrap> wrapAsked_;
};

}  // namespace sorvo::player
