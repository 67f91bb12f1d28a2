#include "audio/audioring.h"

#include <algorithm>

namespace sorvo::audio {

AudioRing::AudioRing(std::size_t capacityFrames)
    : samples_(std::max<std::size_t>(capacityFrames, 1) * 2),
      capacity_(std::max<std::size_t>(capacityFrames, 1)) {}

bool AudioRing::Push(const std::int16_t* samples, std::size_t frames) {
  std::unique_lock lock(mutex_);
  while (frames > 0) {
    changed_.wait(lock, [&] { return cancelled_ || size_ < capacity_; });
    if (cancelled_) return false;
    // Copy what fits now; a push larger than the ring goes in over several turns.
    const std::size_t tail = (head_ + size_) % capacity_;
    const std::size_t room = std::min(capacity_ - size_, capacity_ - tail);
    const std::size_t n = std::min(frames, room);
    std::copy_n(samples, n * 2, samples_.begin() + static_cast<std::ptrdiff_t>(tail * 2));
    size_ += n;
    samples += n * 2;
    frames -= n;
    changed_.notify_all();
  }
  return true;
}

std::size_t AudioRing::Pop(std::int16_t* samples, std::size_t maxFrames) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return cancelled_ || finished_ || size_ > 0; });
  if (cancelled_) return 0;
  std::size_t taken = 0;
  while (taken < maxFrames && size_ > 0) {
    const std::size_t n = std::min({maxFrames - taken, size_, capacity_ - head_});
    std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(head_ * 2), n * 2,
                samples + taken * 2);
    head_ = (head_ + n) % capacity_;
    size_ -= n;
    taken += n;
  }
  changed_.notify_all();
  return taken;
}

void AudioRing::Finish() {
  const std::lock_guard lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

void AudioRing::Cancel() {
  const std::lock_guard lock(mutex_);
  cancelled_ = true;
  changed_.notify_all();
}

}  // namespace sorvo::audio
