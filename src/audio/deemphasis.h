#pragma once
// De-emphasis of CD audio mastered with pre-emphasis: the 50 µs / 15 µs treble cut that undoes
// the boost, |H(f)|² = (1 + (2πf·15 µs)²) / (1 + (2πf·50 µs)²), at 44.1 kHz. The filter runs in
// floating point over a stream of interleaved stereo frames; a run of frames through it continues
// the stream that the frames before it began, until Reset.
#include <array>
#include <cstddef>
#include <cstdint>

namespace sorvo::audio {

class Deemphasis {
 public:
  // Filters `frames` frames in place. The output never lies outside the range of the input
  // seen so far: every tap of the filter's response is positive and they sum to one, so a
  // full-scale track never clips.
  void Process(std::int16_t* samples, std::size_t frames);
  // The next frames begin a new stream: the filter starts as if the first of them had always
  // been there, so a constant signal passes unchanged from its first sample.
  void Reset() { primed_ = false; }

 private:
  // Each channel's two one-pole recurrences.
  std::array<std::array<double, 2>, 2> state_{};  // [channel][pole]
  bool primed_ = false;
};

}  // namespace sorvo::audio
