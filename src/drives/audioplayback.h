#pragma once
// One play of a disc from a position to its end: a reader thread fills a ring with the disc's
// audio and an output thread hands it to the sound output. The position is what the output has
// played, so it is what the listener has heard. Destroying the play stops it at once.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "audio/audioring.h"
#include "audio/audiosink.h"
#include "drives/cdiosource.h"

namespace sorvo::drives {

class AudioPlayback {
 public:
  // Starts playing `layout` from sample frame `startFrame` (absolute: sector × 588).
  AudioPlayback(std::unique_ptr<AudioSectorReader> reader, DiscLayout layout,
                std::unique_ptr<audio::AudioSink> sink, std::int64_t startFrame);
  ~AudioPlayback();
  AudioPlayback(const AudioPlayback&) = delete;
  AudioPlayback& operator=(const AudioPlayback&) = delete;

  // The absolute frame the listener has reached.
  std::int64_t PlayedFrame() const;
  // True once the play has run to the end of the disc, or ended on an error.
  bool Ended() const { return ended_; }
  // Why the play ended early, or empty.
  std::string Error() const;
  // When the first frames were handed to the output (for measurements).
  std::optional<std::chrono::steady_clock::time_point> FirstOutput() const;
  // Stops the play at once, as destroying it does, and hands back its sound output (interrupted:
  // Restart() it before another play). Nothing is played after this.
  std::unique_ptr<audio::AudioSink> Stop();

 private:
  void ReadLoop();
  void OutputLoop();
  void Fail(const std::string& error);

  std::unique_ptr<AudioSectorReader> reader_;
  const DiscLayout layout_;
  std::unique_ptr<audio::AudioSink> sink_;
  const std::int64_t startFrame_;
  audio::AudioRing ring_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> ended_{false};
  mutable std::mutex mutex_;  // error_, firstOutput_, sink_ leaving and stoppedFrame_
  std::string error_;
  std::int64_t stoppedFrame_ = 0;  // the position once Stop() handed the output back
  std::optional<std::chrono::steady_clock::time_point> firstOutput_;
  std::thread reader_thread_;
  std::thread output_thread_;
};

}  // namespace sorvo::drives
