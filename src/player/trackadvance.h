#pragma once
// Following the device through a run and advancing through the active order: the one-second
// poll step, the precise end of the run's last track, the wrap of continuous play asked of the
// device ahead of time, and the device's own changes of track. It holds no widgets: the player
// that drives it answers its questions and runs its commands through Player.
#include <QObject>
#include <cstdint>
#include <optional>
#include <vector>

class QTimer;

namespace sorvo::disc {
class TCD;
}

namespace sorvo::player {

class TrackAdvance : public QObject {
  Q_OBJECT

 public:
  // What the run needs of the player that drives it.
  class Player {
   public:
    virtual ~Player() = default;
    // The open device (-1: none) and the loaded disc (null: none).
    virtual std::int32_t Device() const = 0;
    virtual disc::TCD* Disc() const = 0;
    // The active order and the current position in it.
    virtual const std::vector<std::int8_t>& Order() const = 0;
    virtual std::uint8_t CurrentIndex() const = 0;
    virtual void SetCurrentIndex(std::uint8_t position) = 0;
    virtual bool Shuffled() const = 0;
    virtual bool Repeats() const = 0;
    // Intro mode's length in seconds; nothing while intro mode is off.
    virtual std::optional<std::int32_t> PreviewLength() const = 0;
    // Whether the poll runs, as it does exactly while the player plays; and stopping it.
    virtual bool Polling() const = 0;
    virtual void StopPolling() = 0;
    virtual bool StopAfterEndArmed() const = 0;
    virtual void DisarmStopAfterEnd() = 0;
    // The position bar in whole seconds of the current track; whether the user holds its thumb.
    virtual int ShownSeconds() const = 0;
    virtual bool PositionHeld() const = 0;
    virtual void ShowSeconds(int seconds) = 0;
    // The transport commands a run takes.
    virtual void Next() = 0;
    virtual void Stop() = 0;
    virtual void SeekToStart() = 0;
    // Makes a position current, stands at its start and plays from there.
    virtual void PlayFromPosition(std::uint8_t position) = 0;
    // After a failed request: the poll and the state follow what the device really does.
    virtual void ShowDeviceState() = 0;
    virtual void ShowCurrentTrack() = 0;
    // Refreshes the play list window when it is open.
    virtual void RefreshPlayList() = 0;
    virtual void WriteNowPlaying() = 0;
  };

  // The wrap of a continuous run, asked of the device ahead of the end of the last live track so
  // that it goes on into the first track without a break in the sound: from which position, at
  // which disc time, into which track, and whether the device took it.
  struct QueuedWrap {
    std::uint8_t fromIndex = 0;
    std::uint32_t atMs = 0;
    std::uint32_t toTrack = 0;
    bool accepted = false;
  };

  explicit TrackAdvance(Player& player, QObject* parent = nullptr);

  // One poll of the device, as each tick of the one-second poll runs it.
  void Poll();
  // The end of the track at the last live position: a one-shot timer aimed at its very end, so
  // that the run ends or wraps when the track has played out rather than at the next tick.
  QTimer* TrackEndTimer() const { return trackEndTimer_; }
  void TrackEndTimerTimer();
  // The current track has played out: the order goes on, wraps or ends the run.
  void TrackEnded();

  const std::optional<QueuedWrap>& WrapAsked() const { return wrapAsked_; }
  // A new play, a pause or a stop: what was asked of the last play no longer holds.
  void ForgetWrap() { wrapAsked_.reset(); }
  // Whether the run goes on from the first position when its last live track ends.
  bool WrapsAtEnd() const;
  // Asks the device for the wrap the run will make, or drops one no longer wanted.
  void UpdateQueuedWrap();

  // The player wrote the now-playing line: a poll step that ran a command which wrote it does
  // not write it again.
  void NowPlayingWritten() { ++nowPlayingWrites_; }

 private:
  int TrackCount() const;
  bool HasCurrentTrack() const;
  std::uint8_t CurrentTrackIndex() const;
  int LastLivePosition() const;
  bool KeepCurrentOnLiveEntry();

  // Runs one step and writes the now-playing line when the step changed what it tells.
  void RunStep(void (TrackAdvance::*step)());
  void PollDevice();
  void CheckTrackEnd();
  void ArmTrackEnd(std::uint32_t remainingMs);
  void FollowDeviceTrack(std::uint32_t deviceTrack);
  // True when the device made the asked wrap by itself (it plays `deviceTrack`): the first
  // position is then current and shown.
  bool TakeQueuedWrap(std::uint32_t deviceTrack);
  // The device's play ended early on a failure (a disc it could no longer read): the run ends
  // where the device stands, and the user is told the device's text for it.
  void PlayFailed(std::uint32_t error);
  // Stop after end: the run stops at the start of the track it moved to, once.
  void StopIfAskedAfterEnd();

  Player& player_;
  QTimer* trackEndTimer_ = nullptr;
  std::optional<QueuedWrap> wrapAsked_;
  // Lines the player wrote so far: the poll writes the line only when no command did.
  int nowPlayingWrites_ = 0;
};

}  // namespace sorvo::player
