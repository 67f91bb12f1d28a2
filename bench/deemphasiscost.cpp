// The CPU time the de-emphasis filter takes for one minute of CD audio, the best of several runs
// over a minute of music-like sound, in milliseconds: the player's own cost of playing a marked
// track beyond an unmarked one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "audio/deemphasis.h"

namespace {

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main() {
  // A minute of audio, filtered in the pieces a play reads: 8 sectors of 588 frames.
  constexpr std::size_t kFrames = 44100 * 60;
  constexpr std::size_t kPiece = 8 * 588;
  std::vector<std::int16_t> minute(kFrames * 2);
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0, 3000);
  for (std::size_t i = 0; i < minute.size(); ++i) {
    const double tone = 8000 * std::sin(static_cast<double>(i / 2) * 0.05);
    minute[i] = static_cast<std::int16_t>(std::clamp(tone + noise(random), -32768.0, 32767.0));
  }
  double best = 1e9;
  for (int run = 0; run < 7; ++run) {
    std::vector<std::int16_t> samples = minute;
    sorvo::audio::Deemphasis filter;
    const double start = CpuMs();
    for (std::size_t at = 0; at < kFrames; at += kPiece) {
      filter.Process(samples.data() + at * 2, std::min(kPiece, kFrames - at));
    }
    best = std::min(best, CpuMs() - start);
  }
  std::printf("%.3f\n", best);
  return 0;
}
