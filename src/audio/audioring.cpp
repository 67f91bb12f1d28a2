/*
 * Carries interleaved stereo frames from a pushing thread to a popping one through a fixed
 * circular buffer. Both sides share one mutex, and each sleeps on its own condition until the
 * other side's progress, the end of the stream or a cancel wakes it.
 */
#include "audio/audioring.h"

#include <algorithm>

namespace sorvo::audio {

// A capacity of 0 becomes 1, so the modulo steps never divide by zero. refill_ reads capacity_,
// which must stay declared before it.
AudioRing::AudioRing(std::size_t capacityFrames)
    : samples_(std::max<std::size_t>(capacityFrames, 1) * 2),
      capacity_(std::max<std::size_t>(capacityFrames, 1)),
      refill_(std::max<std::size_t>(capacity_ / 2, 1)) {}

bool AudioRing::Push(const std::int16_t* samples, std::size_t frames) {
  std::unique_lock lock(mutex_);
  while (frames > 0) {
    if (size_ == capacity_) {
      pushWaiting_ = true;
      room_.wait(lock, [&] { return cancelled_ || capacity_ - size_ >= refill_; });
      pushWaiting_ = false;
    }
    // Frames copied in earlier turns stay in the ring, though the call says false.
    if (cancelled_) return false;
    // Copy what fits now; a push larger than the free room goes in over several turns.
    const std::size_t tail = (head_ + size_) % capacity_;
    // Stops at the array's end: with capacity 8, head 1 and 5 held, tail is 6, so 2 frames go in
    // now and the next turn continues at 0.
    const std::size_t room = std::min(capacity_ - size_, capacity_ - tail);
    const std::size_t n = std::min(frames, room);
    std::copy_n(samples, n * 2, samples_.begin() + static_cast<std::ptrdiff_t>(tail * 2));
    size_ += n;
    samples += n * 2;
    frames -= n;
    if (popWanted_ > 0 && size_ >= popWanted_) data_.notify_one();
  }
  return true;
}

std::size_t AudioRing::Pop(std::int16_t* samples, std::size_t frames) {
  std::unique_lock lock(mutex_);
  // More than the ring holds can never be there at once.
  const std::size_t wanted = std::min(frames, capacity_);
  // After Finish this no longer waits, so the last take may be short.
  if (!cancelled_ && !finished_ && size_ < wanted) {
    popWanted_ = wanted;
    data_.wait(lock, [&] { return cancelled_ || finished_ || size_ >= wanted; });
    popWanted_ = 0;
  }
  if (cancelled_) return 0;
  return Take(samples, frames);
}

std::size_t AudioRing::TakeReady(std::int16_t* samples, std::size_t frames) {
  const std::lock_guard lock(mutex_);
  if (cancelled_) return 0;
  return Take(samples, frames);
}

std::size_t AudioRing::Take(std::int16_t* samples, std::size_t frames) {
  std::size_t taken = 0;
  while (taken < frames && size_ > 0) {
    const std::size_t n = std::min({frames - taken, size_, capacity_ - head_});
    std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(head_ * 2), n * 2,
                samples + taken * 2);
    head_ = (head_ + n) % capacity_;
    size_ -= n;
    taken += n;
  }
  // With capacity 8, a pusher waiting on a full ring sleeps through a take of 2 and wakes after
  // the next 2.
  if (pushWaiting_ && capacity_ - size_ >= refill_) room_.notify_one();
  return taken;
}

void AudioRing::Finish() {
  const std::lock_guard lock(mutex_);
  finished_ = true;
  data_.notify_all();
}

void AudioRing::Cancel() {
  const std::lock_guard lock(mutex_);
  cancelled_ = true;
  room_.notify_all();
  data_.notify_all();
}

}  // namespace sorvo::audio
