#pragma once
// Disc images for the tests of the real drive: CUE/BIN files whose audio tracks are pure tones of
// known frequencies, so that what comes out of the sound output tells which track played.
#include <cstdint>
#include <string>
#include <vector>

namespace sorvo::test {

struct TestTrack {
  std::int32_t sectors = 75;          // 75 sectors are one second
  double hz = 440;                    // the tone of an audio track
  bool data = false;                  // a MODE1/2352 data track instead
  std::int32_t gapSectors = 0;        // silence before the track, kept in the file as INDEX 00
  std::int32_t pregapSectors = 0;     // silence before the track, not in the file: PREGAP
  bool preEmphasis = false;           // FLAGS PRE
  std::vector<std::int32_t> marks{};  // INDEX 02 and on, in sectors from INDEX 01
  double gapHz = 0;                   // a tone in the INDEX 00 part instead of silence
  // Tones one after the other in equal parts of the track, in place of `hz`.
  std::vector<double> sweepHz{};
};

// The left channel's sample of an audio track at a frame counted from its INDEX 01 (the right
// one is the same).
std::int16_t TrackSample(const TestTrack& track, std::int64_t frame);

struct TestImage {
  std::vector<TestTrack> tracks;
  std::string catalog;    // CATALOG line, when not empty
  bool motorola = false;  // big-endian samples, FILE ... MOTOROLA
};

// The sample of a tone track at a frame counted from the track's INDEX 01.
std::int16_t ToneSample(double hz, std::int64_t frame);

// Writes <dir>/<name>.cue and <dir>/<name>.bin; returns the CUE sheet's path.
std::string WriteTestImage(const std::string& dir, const TestImage& image,
                           const std::string& name = "disc");

// How far, in dB, the level of the tone `hz` in what was heard (interleaved stereo) lies from the
// level the CD de-emphasis curve (50/15 µs) gives the track's own tone: over 0.2 s, from the
// track's frame `trackFrame` and the heard frame `heardFrame` on.
double DeemphasisDeviation(const TestTrack& track, std::int64_t trackFrame,
                           const std::vector<std::int16_t>& heard, std::int64_t heardFrame,
                           double hz);

// The frequency of a tone in interleaved stereo samples, from the left channel's zero crossings;
// 0 for silence.
double ToneFrequency(const std::int16_t* samples, std::size_t frames);

}  // namespace sorvo::test
