#include "audio/deemphasis.h"

#include <algorithm>
#include <cmath>

namespace sorvo::audio {
namespace {

// Two first-order sections in a row, each y = g·(x − z·x₁) + p·y₁ with g = (1 − p)/(1 − z), so
// that each passes a constant unchanged. The zeros and poles are a minimax fit of the cascade's
// magnitude to the analog curve over 20 Hz … 20 kHz at 44.1 kHz: the closed-form mappings (the
// bilinear transform, matched poles and zeros) miss it by 0.4 dB and more near 20 kHz, where
// the digital response must bend towards the Nyquist frequency. The fit stays within 0.007 dB,
// and both sections have real poles and zeros with p > z, so every tap of the response is
// positive.
struct Section {
  double zero;
  double pole;
  double gain;
};
constexpr Section MakeSection(double zero, double pole) {
  return {zero, pole, (1 - pole) / (1 - zero)};
}
constexpr std::array<Section, 2> kSections = {
    MakeSection(0.220109091947499, 0.6359208759995283),
    MakeSection(-0.3815143180206579, -0.3622563462775612),
};

}  // namespace

void Deemphasis::Process(std::int16_t* samples, std::size_t frames) {
  if (frames == 0) return;
  if (!primed_) {
    for (std::size_t channel = 0; channel < 2; ++channel) {
      const double first = samples[channel];
      for (Stage& stage : state_[channel]) stage = {first, first};
    }
    primed_ = true;
  }
  for (std::size_t channel = 0; channel < 2; ++channel) {
    auto& stages = state_[channel];
    // Locals keep the state in registers through the loop.
    double x1a = stages[0].x1, y1a = stages[0].y1, x1b = stages[1].x1, y1b = stages[1].y1;
    for (std::size_t i = 0; i < frames; ++i) {
      std::int16_t& sample = samples[i * 2 + channel];
      const double x = sample;
      const double a = kSections[0].gain * (x - kSections[0].zero * x1a) + kSections[0].pole * y1a;
      x1a = x;
      y1a = a;
      const double b = kSections[1].gain * (a - kSections[1].zero * x1b) + kSections[1].pole * y1b;
      x1b = a;
      y1b = b;
      // The clamp only guards the last bit of rounding.
      sample = static_cast<std::int16_t>(std::clamp(std::lrint(b), -32768L, 32767L));
    }
    stages[0] = {x1a, y1a};
    stages[1] = {x1b, y1b};
  }
}

}  // namespace sorvo::audio
