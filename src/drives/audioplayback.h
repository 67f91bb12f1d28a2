#pragma once
// One play of a disc from a position to its end: a reader thread fills a ring with the disc's
// audio and an output thread hands it to the sound output. The position is what the output has
// played, so it is what the listener has heard. A jump queued ahead of the reader makes the play
// go on elsewhere without a break in the sound. Destroying the play stops it at once.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "audio/audioring.h"
#include "audio/audiosink.h"
#include "audio/deemphasis.h"
#include "drives/cdiosource.h"

namespace sorvo::drives {

class AudioPlayback {
 public:
  // Where a play whose output is still being opened gets it, on its output thread: null with a
  // reason when there is none, or without one once `stop` was requested.
  using SinkSource =
      std::function<std::unique_ptr<audio::AudioSink>(const std::stop_token& stop, std::string&)>;

  // Starts playing `layout` from sample frame `startFrame` (absolute: sector × 588). With
  // `deemphasis`, the tracks marked as mastered with pre-emphasis play through the de-emphasis
  // filter; the others are played as read, bit for bit.
  AudioPlayback(std::unique_ptr<AudioSectorReader> reader, DiscLayout layout,
                std::unique_ptr<audio::AudioSink> sink, std::int64_t startFrame,
                bool deemphasis = true);
  // The same with an output that comes later: the disc is read meanwhile, and the position
  // stands at the start until the output plays. A play that gets none ends on an output failure.
  AudioPlayback(std::unique_ptr<AudioSectorReader> reader, DiscLayout layout, SinkSource source,
                std::int64_t startFrame, bool deemphasis = true);
  ~AudioPlayback();
  AudioPlayback(const AudioPlayback&) = delete;
  AudioPlayback& operator=(const AudioPlayback&) = delete;

  // The absolute frame the listener has reached.
  std::int64_t PlayedFrame() const;
  // True once the play has run to the end of the disc, or ended on an error.
  bool Ended() const { return ended_; }
  // Why the play ended early, or empty.
  std::string Error() const;
  // What failed when the play ended early.
  enum class Failure { None, Read, Output };
  Failure FailedOn() const;
  // When the reader reaches sector `atLba`, it goes on from frame `fromFrame` (absolute) in the
  // same stream, so the listener hears no gap; a later jump replaces an earlier one. False when
  // the reader has already read past `atLba` or finished: the jump would come too late.
  bool QueueJump(std::int32_t atLba, std::int64_t fromFrame);
  // Forgets a queued jump that has not been taken.
  void DropJump();
  // Switches the de-emphasis of marked tracks from the next read on.
  void SetDeemphasis(bool on) { deemphasis_ = on; }
  // Stops the play at once, as destroying it does, and hands back its sound output (interrupted:
  // Restart() it before another play; null when it had none yet). Nothing is played after this.
  std::unique_ptr<audio::AudioSink> Stop();

 private:
  void Begin();
  void ReadLoop();
  void OutputLoop();
  // The output of a play that started without one; false when none came.
  bool AwaitSink();
  void Fail(Failure failure, const std::string& error);
  // Where the reader goes next: takes a jump that is due, and claims the sectors it reads next
  // (none at the end of the disc). With mutex_ held.
  int NextRead(std::int32_t& lba, std::int64_t& skip, std::int64_t pushed);
  // The disc frame heard after `played` frames of output. With mutex_ held.
  std::int64_t DiscFrameAt(std::int64_t played) const;

  // A stretch of the stream that plays the disc on from `discFrame`, starting after
  // `outputFrame` frames of output.
  struct Segment {
    std::int64_t outputFrame = 0;
    std::int64_t discFrame = 0;
  };
  struct Jump {
    std::int32_t atLba = 0;
    std::int64_t fromFrame = 0;
  };

  std::unique_ptr<AudioSectorReader> reader_;
  const DiscLayout layout_;
  std::unique_ptr<audio::AudioSink> sink_;  // set once, under mutex_, when it came later
  SinkSource sinkSource_;
  std::stop_source stopSource_;  // ends a wait for the output
  const std::int64_t startFrame_;
  audio::AudioRing ring_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> ended_{false};
  std::atomic<bool> deemphasis_;
  // The reader's own: runs over the stream of marked tracks' frames as they are pushed, so that
  // a marked track joined to another one, by the disc or by a jump, is filtered without a seam.
  audio::Deemphasis filter_;
  mutable std::mutex mutex_;  // all below but the threads
  std::vector<Segment> segments_;
  std::optional<Jump> jump_;
  std::int32_t claimedLba_ = 0;  // the reader has read or is reading every sector before this
  bool readerDone_ = false;
  std::string error_;
  Failure failure_ = Failure::None;
  std::int64_t stoppedFrame_ = 0;  // the position once Stop() handed the output back
  std::thread reader_thread_;
  std::thread output_thread_;
};

}  // namespace sorvo::drives
