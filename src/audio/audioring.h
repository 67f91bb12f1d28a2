#pragma once
// The buffer between a play's disc reader and its sound output: interleaved stereo frames, one
// thread pushing and one popping. It lets the output go on through slow disc reads.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace sorvo::audio {

class AudioRing {
 public:
  explicit AudioRing(std::size_t capacityFrames);

  // Waits until every frame fits; false when the ring was cancelled.
  bool Push(const std::int16_t* samples, std::size_t frames);
  // Waits for frames and copies up to maxFrames of them; 0 once the stream has finished and
  // everything was taken, or when the ring was cancelled.
  std::size_t Pop(std::int16_t* samples, std::size_t maxFrames);
  // No more frames will come; what is in the ring can still be taken.
  void Finish();
  // Ends the stream at once: waiting calls return and later ones do nothing.
  void Cancel();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::int16_t> samples_;
  std::size_t capacity_;  // frames
  std::size_t head_ = 0;  // next frame to pop
  std::size_t size_ = 0;  // frames held
  bool finished_ = false;
  bool cancelled_ = false;
};

}  // namespace sorvo::audio
