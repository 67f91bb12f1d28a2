#include "audio/deemphasis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sorvo::audio {
namespace {

// The filter is the cascade of two first-order sections g·(1 − z·q)/(1 − p·q), q the delay of
// one sample, with g = (1 − p)/(1 − z) so that each passes a constant unchanged. The zeros and
// poles are a minimax fit of the cascade's magnitude to the analog curve over 20 Hz … 20 kHz at
// 44.1 kHz: the closed-form mappings (the bilinear transform, matched poles and zeros) miss it
// by 0.4 dB and more near 20 kHz, where the digital response must bend towards the Nyquist
// frequency. The fit stays within 0.007 dB, and both sections have real poles and zeros with
// p > z, so every tap of the response is positive.
constexpr double kZero0 = 0.220109091947499;
constexpr double kPole0 = 0.6359208759995283;
constexpr double kZero1 = -0.3815143180206579;
constexpr double kPole1 = -0.3622563462775612;
constexpr double kGain = (1 - kPole0) / (1 - kZero0) * (1 - kPole1) / (1 - kZero1);

// It runs in its partial-fraction form, c + r0/(1 − p0·q) + r1/(1 − p1·q): two independent
// one-pole recurrences beside the direct path, half the work of the cascade per sample.
constexpr double kDirect = kGain * kZero0 * kZero1 / (kPole0 * kPole1);
constexpr double kResidue0 =
    kGain * (1 - kZero0 / kPole0) * (1 - kZero1 / kPole0) / (1 - kPole1 / kPole0);
constexpr double kResidue1 =
    kGain * (1 - kZero0 / kPole1) * (1 - kZero1 / kPole1) / (1 - kPole0 / kPole1);

}  // namespace

void Deemphasis::Process(std::int16_t* samples, std::size_t frames) {
  if (frames == 0) return;
  if (!primed_) {
    // The state a constant at the first frame's value would have left.
    for (std::size_t channel = 0; channel < 2; ++channel) {
      const double first = samples[channel];
      state_[channel] = {first * kResidue0 / (1 - kPole0), first * kResidue1 / (1 - kPole1)};
    }
    primed_ = true;
  }
#if defined(__SSE2__)
  // Left and right side by side: each step is one instruction for both channels, the
  // conversion back rounds to the nearest and the packing saturates to the sample range (which
  // only the last bit of rounding could leave).
  const __m128d direct = _mm_set1_pd(kDirect);
  const __m128d residue0 = _mm_set1_pd(kResidue0);
  const __m128d residue1 = _mm_set1_pd(kResidue1);
  const __m128d pole0 = _mm_set1_pd(kPole0);
  const __m128d pole1 = _mm_set1_pd(kPole1);
  __m128d s0 = _mm_set_pd(state_[1][0], state_[0][0]);
  __m128d s1 = _mm_set_pd(state_[1][1], state_[0][1]);
  for (std::size_t i = 0; i < frames; ++i) {
    std::int32_t frame = 0;
    std::memcpy(&frame, samples + i * 2, sizeof frame);
    __m128i wide = _mm_cvtsi32_si128(frame);
    wide = _mm_srai_epi32(_mm_unpacklo_epi16(wide, wide), 16);
    const __m128d x = _mm_cvtepi32_pd(wide);
    s0 = _mm_add_pd(_mm_mul_pd(pole0, s0), _mm_mul_pd(residue0, x));
    s1 = _mm_add_pd(_mm_mul_pd(pole1, s1), _mm_mul_pd(residue1, x));
    const __m128d y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(direct, x), s0), s1);
    frame = _mm_cvtsi128_si32(_mm_packs_epi32(_mm_cvtpd_epi32(y), _mm_setzero_si128()));
    std::memcpy(samples + i * 2, &frame, sizeof frame);
  }
  _mm_storel_pd(&state_[0][0], s0);
  _mm_storeh_pd(&state_[1][0], s0);
  _mm_storel_pd(&state_[0][1], s1);
  _mm_storeh_pd(&state_[1][1], s1);
#else
  for (std::size_t channel = 0; channel < 2; ++channel) {
    double s0 = state_[channel][0];
    double s1 = state_[channel][1];
    for (std::size_t i = 0; i < frames; ++i) {
      std::int16_t& sample = samples[i * 2 + channel];
      const double x = sample;
      s0 = kPole0 * s0 + kResidue0 * x;
      s1 = kPole1 * s1 + kResidue1 * x;
      const double y = kDirect * x + s0 + s1;
      sample = static_cast<std::int16_t>(std::clamp(std::lrint(y), -32768L, 32767L));
    }
    state_[channel] = {s0, s1};
  }
#endif
}

}  // namespace sorvo::audio
