#pragma once
// The buffer between a play's disc reader and its sound output: interleaved stereo frames, one
// thread pushing and one popping. It lets the output go on through slow disc reads.
//
// Each side is woken only when it can act: the popper when a whole request is there (or the
// stream has ended), the pusher when half of the ring is free again, so a playing ring wakes
// its reader once for each large take (a sound server asks for seconds at a time, in several
// takes) instead of at every output write.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace sorvo::audio {

class AudioRing {
 public:
  explicit AudioRing(std::size_t capacityFrames);

  // Waits until every frame is in; false when the ring was cancelled. A full ring takes more
  // once half of it is free.
  bool Push(const std::int16_t* samples, std::size_t frames);
  // Waits for `frames` frames (or the end of the stream) and copies them; returns fewer only at
  // the end of the stream, 0 once everything was taken or when the ring was cancelled.
  std::size_t Pop(std::int16_t* samples, std::size_t frames);
  // Copies what is there now, up to `frames` frames, without waiting; 0 when the ring is empty
  // or cancelled.
  std::size_t TakeReady(std::int16_t* samples, std::size_t frames);
  // No more frames will come; what is in the ring can still be taken.
  void Finish();
  // Ends the stream at once: waiting calls return and later ones do nothing.
  void Cancel();

 private:
  std::mutex mutex_;
  std::condition_variable room_;  // the pusher waits here
  std::condition_variable data_;  // the popper waits here
  std::vector<std::int16_t> samples_;
  std::size_t capacity_;       // frames
  std::size_t refill_;         // free frames that wake a waiting pusher
  std::size_t head_ = 0;       // next frame to pop
  std::size_t size_ = 0;       // frames held
  std::size_t popWanted_ = 0;  // frames a waiting popper needs; 0 while none waits
  bool pushWaiting_ = false;
  bool finished_ = false;
  bool cancelled_ = false;

  // Copies out up to `frames` of what is held and wakes a waiting pusher; the lock held.
  std::size_t Take(std::int16_t* samples, std::size_t frames);
};

}  // namespace sorvo::audio
