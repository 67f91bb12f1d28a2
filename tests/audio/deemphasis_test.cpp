// The de-emphasis filter against the analog curve it stands for, measured with tones run through
// it, and what it must never do to a loud track: overshoot into clipping, or click at its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <iostream>
#include <numbers>
#include <random>
#include <vector>

#include "audio/deemphasis.h"

namespace sorvo::audio {
namespace {

constexpr double kRate = 44100;

double CurveDb(double hz) {
  const double w = 2 * std::numbers::pi * hz;
  return 10 * std::log10((1 + std::pow(w * 15e-6, 2)) / (1 + std::pow(w * 50e-6, 2)));
}

// Interleaved stereo tone, the right channel at half the left's amplitude.
std::vector<std::int16_t> Tone(double hz, double amplitude, std::size_t frames) {
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i < frames; ++i) {
    const double value = amplitude * std::sin(2 * std::numbers::pi * hz * i / kRate);
    samples.push_back(static_cast<std::int16_t>(std::lround(value)));
    samples.push_back(static_cast<std::int16_t>(std::lround(value / 2)));
  }
  return samples;
}

// The amplitude of the component at `hz` in one channel over whole seconds from `first`.
double Amplitude(const std::vector<std::int16_t>& samples, std::size_t channel, double hz,
                 std::size_t first) {
  std::complex<double> sum;
  const std::size_t frames = samples.size() / 2 - first;
  for (std::size_t i = first; i < first + frames; ++i) {
    sum += static_cast<double>(samples[i * 2 + channel]) *
           std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(i) / kRate);
  }
  return 2 * std::abs(sum) / static_cast<double>(frames);
}

TEST(DeemphasisTest, TonesFollowTheCurveFrom20HzTo20kHzWhetherFedWholeOrInPieces) {
  double worst = 0;
  for (int step = 0; step <= 30; ++step) {
    // Whole hertz, so that a second holds whole periods and the measurement has no leakage.
    const double hz = std::round(20 * std::pow(1000.0, step / 30.0));
    SCOPED_TRACE(testing::Message() << hz << " Hz");
    const std::vector<std::int16_t> input = Tone(hz, 20000, 2 * 44100);
    std::vector<std::int16_t> whole = input;
    Deemphasis filter;
    filter.Process(whole.data(), whole.size() / 2);

    // A play hands over sectors, or fewer frames after a jump inside one: the stream must come
    // out the same in any pieces.
    std::vector<std::int16_t> pieces = input;
    Deemphasis pieceFilter;
    for (std::size_t at = 0, size = 1; at < pieces.size() / 2;
         at += size, size = size * 7 % 5000 + 1) {
      pieceFilter.Process(pieces.data() + at * 2, std::min(size, pieces.size() / 2 - at));
    }
    EXPECT_EQ(pieces, whole);

    for (std::size_t channel = 0; channel < 2; ++channel) {
      const double in = Amplitude(input, channel, hz, 44100);
      const double out = Amplitude(whole, channel, hz, 44100);
      const double deviation = 20 * std::log10(out / in) - CurveDb(hz);
      EXPECT_LT(std::abs(deviation), 0.1) << "channel " << channel;
      worst = std::max(worst, std::abs(deviation));
    }
  }
  std::cout << "largest deviation from the curve: " << worst << " dB\n";
}

TEST(DeemphasisTest, LoudSignalsStayWithinTheirOwnRangeAndAConstantPassesFromTheFirstSample) {
  // A square wave overshoots through a filter whose response rings; this one must not.
  struct Case {
    const char* name;
    std::vector<std::int16_t> input;
  };
  std::vector<std::int16_t> square;
  std::vector<std::int16_t> noise;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> full(-30000, 30000);
  for (int i = 0; i < 44100; ++i) {
    const std::int16_t high = (i / 37) % 2 == 0 ? 30000 : -30000;
    square.insert(square.end(), {high, static_cast<std::int16_t>(-high)});
    noise.insert(noise.end(), {static_cast<std::int16_t>(full(random)),
                               static_cast<std::int16_t>(full(random))});
  }
  const std::vector<std::int16_t> constant(2000, 12345);
  for (const Case& c :
       {Case{"square wave", square}, Case{"noise", noise}, Case{"constant", constant}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::int16_t> output = c.input;
    Deemphasis filter;
    filter.Process(output.data(), output.size() / 2);
    const auto [low, high] = std::minmax_element(c.input.begin(), c.input.end());
    EXPECT_GE(*std::min_element(output.begin(), output.end()), *low);
    EXPECT_LE(*std::max_element(output.begin(), output.end()), *high);
    if (c.input == constant) {
      EXPECT_EQ(output, constant);
    }
  }
  // The square wave is cut in its treble, not lost: the middle of each half stays near full.
  std::vector<std::int16_t> output = square;
  Deemphasis filter;
  filter.Process(output.data(), output.size() / 2);
  EXPECT_GT(output[(37 * 10 + 30) * 2], 25000);
  EXPECT_LT(output[(37 * 11 + 30) * 2], -25000);
}

TEST(DeemphasisTest, ResetStartsAFreshStream) {
  // After a loud stretch, a reset filter treats silence as silence from the first sample.
  std::vector<std::int16_t> loud = Tone(5000, 20000, 1000);
  Deemphasis filter;
  filter.Process(loud.data(), loud.size() / 2);
  std::vector<std::int16_t> silence(1000, 0);
  std::vector<std::int16_t> carried = silence;
  filter.Process(carried.data(), carried.size() / 2);
  EXPECT_NE(carried, silence) << "the filter's memory of the loud stretch rings on";
  filter.Process(loud.data(), loud.size() / 2);
  filter.Reset();
  std::vector<std::int16_t> fresh = silence;
  filter.Process(fresh.data(), fresh.size() / 2);
  EXPECT_EQ(fresh, silence);
}

}  // namespace
}  // namespace sorvo::audio
