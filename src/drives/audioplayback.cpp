#include "drives/audioplayback.h"

#include <algorithm>

#include "audio/threadname.h"
#include "drives/hiddenaudio.h"

namespace sorvo::drives {
namespace {

// Sectors per disc read: small enough that a stop never waits long for a read in progress.
constexpr int kSectorsPerRead = 8;
// Three seconds of audio between the disc and the output ride out a slow read or a re-read, and
// hold more than a sound server asks for at once (two seconds), so that its requests are filled
// from the ring as they come.
constexpr std::size_t kRingFrames = 3 * kFramesPerSecond;

// The asked start held within the disc's audio: from its first played sector to the lead-out.
std::int64_t PlayStartFrame(const DiscLayout& layout, std::int64_t startFrame) {
  return std::clamp(startFrame, layout.PlayStartLba() * kFramesPerSector,
                    std::max(layout.PlayStartLba(), layout.leadOutLba) * kFramesPerSector);
}

}  // namespace

AudioPlayback::AudioPlayback(std::unique_ptr<AudioSectorReader> reader, DiscLayout layout,
                             std::unique_ptr<audio::AudioSink> sink, std::int64_t startFrame,
                             bool deemphasis)
    : reader_(std::move(reader)),
      layout_(std::move(layout)),
      sink_(std::move(sink)),
      startFrame_(PlayStartFrame(layout_, startFrame)),
      ring_(kRingFrames),
      deemphasis_(deemphasis) {
  Begin();
}

AudioPlayback::AudioPlayback(std::unique_ptr<AudioSectorReader> reader, DiscLayout layout,
                             SinkSource source, std::int64_t startFrame, bool deemphasis)
    : reader_(std::move(reader)),
      layout_(std::move(layout)),
      sinkSource_(std::move(source)),
      startFrame_(PlayStartFrame(layout_, startFrame)),
      ring_(kRingFrames),
      deemphasis_(deemphasis) {
  Begin();
}

void AudioPlayback::Begin() {
  segments_.push_back({0, startFrame_});
  claimedLba_ = static_cast<std::int32_t>(startFrame_ / kFramesPerSector);
  stoppedFrame_ = startFrame_;
  reader_thread_ = std::thread([this] {
    audio::NameThisThread("sorvo-reader");
    ReadLoop();
  });
  output_thread_ = std::thread([this] {
    audio::NameThisThread("sorvo-output");
    OutputLoop();
  });
}

AudioPlayback::~AudioPlayback() {
  Stop();
}

std::unique_ptr<audio::AudioSink> AudioPlayback::Stop() {
  if (reader_thread_.joinable() || output_thread_.joinable()) {
    stopping_ = true;
    stopSource_.request_stop();
    ring_.Cancel();
    {
      // An output that is only coming is interrupted by the output thread as it arrives.
      const std::lock_guard lock(mutex_);
      if (sink_) sink_->Interrupt();
    }
    reader_thread_.join();
    output_thread_.join();
  }
  const std::lock_guard lock(mutex_);
  if (sink_) stoppedFrame_ = DiscFrameAt(sink_->Played());
  return std::move(sink_);
}

std::int64_t AudioPlayback::PlayedFrame() const {
  const std::lock_guard lock(mutex_);
  if (!sink_) return stoppedFrame_;
  return DiscFrameAt(sink_->Played());
}

std::int64_t AudioPlayback::DiscFrameAt(std::int64_t played) const {
  // The last stretch that had begun by then; segments_ is in output order.
  auto segment = segments_.begin();
  for (auto it = segments_.begin(); it != segments_.end() && it->outputFrame <= played; ++it) {
    segment = it;
  }
  return std::min(segment->discFrame + (played - segment->outputFrame),
                  layout_.leadOutLba * kFramesPerSector);
}

void AudioPlayback::DropJump() {
  const std::lock_guard lock(mutex_);
  jump_.reset();
}

bool AudioPlayback::QueueJump(std::int32_t atLba, std::int64_t fromFrame) {
  const std::lock_guard lock(mutex_);
  if (readerDone_ || atLba < claimedLba_ || atLba > layout_.leadOutLba) return false;
  fromFrame = std::clamp(fromFrame, layout_.PlayStartLba() * kFramesPerSector,
                         std::max(layout_.PlayStartLba(), layout_.leadOutLba) * kFramesPerSector);
  jump_ = Jump{atLba, fromFrame};
  return true;
}

std::string AudioPlayback::Error() const {
  const std::lock_guard lock(mutex_);
  return error_;
}

AudioPlayback::Failure AudioPlayback::FailedOn() const {
  const std::lock_guard lock(mutex_);
  return failure_;
}

void AudioPlayback::Fail(Failure failure, const std::string& error) {
  const std::lock_guard lock(mutex_);
  if (failure_ != Failure::None) return;
  failure_ = failure;
  error_ = error;
}

int AudioPlayback::NextRead(std::int32_t& lba, std::int64_t& skip, std::int64_t pushed) {
  if (jump_ && lba >= jump_->atLba) {
    lba = static_cast<std::int32_t>(jump_->fromFrame / kFramesPerSector);
    skip = jump_->fromFrame % kFramesPerSector;
    // Stretches the listener has left behind are not needed any more: a run that wraps for days
    // keeps two.
    const std::int64_t heard = sink_ ? sink_->Played() : 0;
    while (segments_.size() > 1 && segments_[1].outputFrame <= heard) {
      segments_.erase(segments_.begin());
    }
    segments_.push_back({pushed, jump_->fromFrame});
    jump_.reset();
  }
  if (lba >= layout_.leadOutLba) {
    readerDone_ = true;
    return 0;
  }
  // Reads stop at the end of a track, so that each track is read as audio or silence as a
  // whole, and at a queued jump, so that the jump lands exactly where it was asked.
  int count = std::min(kSectorsPerRead, layout_.TrackEnd(layout_.TrackIndexAt(lba)) - lba);
  if (jump_ && jump_->atLba > lba) count = std::min(count, jump_->atLba - lba);
  claimedLba_ = lba + count;
  return count;
}

void AudioPlayback::ReadLoop() {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(kSectorsPerRead) * kFramesPerSector *
                                    2);
  std::int32_t lba = static_cast<std::int32_t>(startFrame_ / kFramesPerSector);
  // A play that starts inside a sector skips the frames before its start.
  std::int64_t skip = startFrame_ % kFramesPerSector;
  std::int64_t pushed = 0;  // frames handed to the ring so far
  while (!stopping_) {
    int count = 0;
    {
      const std::lock_guard lock(mutex_);
      count = NextRead(lba, skip, pushed);
    }
    if (count == 0) break;
    const std::size_t track = layout_.TrackIndexAt(lba);
    const std::size_t frames = static_cast<std::size_t>(count) * kFramesPerSector;
    if (layout_.tracks[track].audio) {
      std::string error;
      if (!reader_->Read(lba, count, samples.data(), error)) {
        if (lba < layout_.FirstLba()) {
          // Many drives cannot read before the first track's start: the audio hidden there is
          // left out, once, and the play goes on with the first track.
          ReportHiddenAudioUnreadable(error);
          const std::lock_guard lock(mutex_);
          lba = layout_.FirstLba();
          skip = 0;
          segments_.push_back({pushed, std::int64_t{lba} * kFramesPerSector});
          continue;
        }
        Fail(Failure::Read, error);
        break;
      }
    } else {
      // A data track plays as silence: its bytes are not sound.
      std::fill_n(samples.begin(), frames * 2, std::int16_t{0});
    }
    const std::size_t fresh = frames - static_cast<std::size_t>(skip);
    // Reads stop at track ends, so the filter comes in and goes out exactly there.
    if (layout_.tracks[track].audio && layout_.tracks[track].preEmphasis && deemphasis_) {
      filter_.Process(samples.data() + skip * 2, fresh);
    } else {
      filter_.Reset();
    }
    if (!ring_.Push(samples.data() + skip * 2, fresh)) break;
    pushed += static_cast<std::int64_t>(fresh);
    skip = 0;
    lba += count;
  }
  {
    const std::lock_guard lock(mutex_);
    readerDone_ = true;
  }
  ring_.Finish();
}

bool AudioPlayback::AwaitSink() {
  std::string error;
  std::unique_ptr<audio::AudioSink> sink = sinkSource_(stopSource_.get_token(), error);
  const std::lock_guard lock(mutex_);
  if (!sink) {
    if (!stopping_) {
      failure_ = Failure::Output;
      error_ = error.empty() ? "the sound output failed" : error;
    }
    return false;
  }
  sink_ = std::move(sink);
  if (stopping_) sink_->Interrupt();
  return true;
}

void AudioPlayback::OutputLoop() {
  if (!sink_ && !AwaitSink()) {
    // The reader must not wait for room that will never come.
    ring_.Cancel();
    ended_ = true;
    return;
  }
  // Whole periods of the output, so that each write fills one and the output sleeps between.
  const std::size_t period = static_cast<std::size_t>(std::max(sink_->PeriodFrames(), 1L));
  std::vector<std::int16_t> samples(period * 2);
  bool failed = false;
  const audio::AudioSink::FrameSource ready = [this](std::int16_t* out, std::size_t frames) {
    return ring_.TakeReady(out, frames);
  };
  for (;;) {
    const std::size_t frames = ring_.Pop(samples.data(), period);
    if (frames == 0) break;
    std::size_t done = 0;
    while (done < frames && !stopping_) {
      const long n = sink_->Write(samples.data() + done * 2, static_cast<long>(frames - done));
      if (n < 0) {
        const std::string why = sink_->Failure();
        Fail(Failure::Output, why.empty() ? "the sound output failed" : why);
        failed = true;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    if (failed || stopping_) break;
    // An output whose server asks for data takes it from the ring itself while the ring has it;
    // this thread sleeps meanwhile and takes over when the ring runs short.
    if (!sink_->Feed(ready)) {
      const std::string why = sink_->Failure();
      Fail(Failure::Output, why.empty() ? "the sound output failed" : why);
      failed = true;
      break;
    }
    if (stopping_) break;
  }
  if (failed) {
    // The reader must not wait for room that will never come.
    ring_.Cancel();
  } else if (!stopping_) {
    sink_->WaitPlayedOut();
  }
  ended_ = true;
}

}  // namespace sorvo::drives
