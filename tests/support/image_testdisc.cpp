/*
 * Writes CUE/BIN disc images from track descriptions and measures recorded sound against those
 * same descriptions. The samples are computed from the frame number alone, so DeemphasisDeviation
 * can work out again what WriteTestImage put into the file without reading it back. Both go
 * through TrackSample, and a change to the tones there reaches the two sides together. Sound is
 * 44100 frames a second with 588 frames to a sector, and both channels carry the same sample.
 */
#include "support/image_testdisc.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <numbers>

namespace sorvo::test {
namespace {

// Minutes, seconds and sectors, at 75 sectors a second: 4580 gives 61 seconds and 5 sectors, so
// "01:01:05".
std::string Msf(std::int64_t sectors) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(sectors / 75 / 60),
                static_cast<int>(sectors / 75 % 60), static_cast<int>(sectors % 75));
  return text;
}

void PutSample(std::ofstream& out, std::int16_t sample, bool bigEndian) {
  const auto value = static_cast<std::uint16_t>(sample);
  const char low = static_cast<char>(value & 0xFF);
  const char high = static_cast<char>(value >> 8);
  if (bigEndian) {
    out.put(high).put(low);
  } else {
    out.put(low).put(high);
  }
}

}  // namespace

// The peak of 8000 stays well inside 16 bits, and frame 0 is always 0.
std::int16_t ToneSample(double hz, std::int64_t frame) {
  return static_cast<std::int16_t>(std::lround(
      8000.0 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(frame) / 44100)));
}

std::int16_t TrackSample(const TestTrack& track, std::int64_t frame) {
  if (track.sweepHz.empty()) return ToneSample(track.hz, frame);
  const std::int64_t part =
      std::int64_t{track.sectors} * 588 / static_cast<std::int64_t>(track.sweepHz.size());
  // The division for part rounds down, so a few frames can be left over. With 75 sectors and 8
  // tones a part is 5512 frames; frames 44096 to 44099 would give step 8, and the limit keeps them
  // on the last tone, 7.
  const auto step =
      std::min<std::size_t>(static_cast<std::size_t>(frame / part), track.sweepHz.size() - 1);
  return ToneSample(track.sweepHz[step], frame - static_cast<std::int64_t>(step) * part);
}

std::string WriteTestImage(const std::string& dir, const TestImage& image,
                           const std::string& name) {
  const std::string cuePath = dir + "/" + name + ".cue";
  std::ofstream bin(dir + "/" + name + ".bin", std::ios::binary);
  std::ofstream cue(cuePath, std::ios::binary);
  if (!image.catalog.empty()) cue << "CATALOG " << image.catalog << "\r\n";
  cue << "FILE \"" << name << ".bin\" " << (image.motorola ? "MOTOROLA" : "BINARY") << "\r\n";
  // Counts the sectors written to the BIN file, which is what the INDEX times refer to. A PREGAP
  // is not in the file and so does not move it. After a 75-sector track, a gap of 150 gives INDEX
  // 00 at 00:01:00 and INDEX 01 at 00:03:00.
  std::int64_t sector = 0;
  int number = 1;
  for (const TestTrack& track : image.tracks) {
    char header[40];
    std::snprintf(header, sizeof header, "  TRACK %02d %s\r\n", number++,
                  track.data ? "MODE1/2352" : "AUDIO");
    cue << header;
    if (track.preEmphasis) cue << "    FLAGS PRE\r\n";
    if (track.pregapSectors > 0) cue << "    PREGAP " << Msf(track.pregapSectors) << "\r\n";
    if (track.gapSectors > 0) {
      cue << "    INDEX 00 " << Msf(sector) << "\r\n";
      for (std::int64_t frame = 0; frame < std::int64_t{track.gapSectors} * 588; ++frame) {
        const std::int16_t sample = track.gapHz > 0 ? ToneSample(track.gapHz, frame) : 0;
        PutSample(bin, sample, image.motorola);
        PutSample(bin, sample, image.motorola);
      }
      sector += track.gapSectors;
    }
    cue << "    INDEX 01 " << Msf(sector) << "\r\n";
    for (std::size_t i = 0; i < track.marks.size(); ++i) {
      char line[40];
      std::snprintf(line, sizeof line, "    INDEX %02d %s\r\n", static_cast<int>(i + 2),
                    Msf(sector + track.marks[i]).c_str());
      cue << line;
    }
    if (track.data) {
      // Sector bodies that would be loud noise if anyone played them as sound.
      std::uint32_t noise = 12345;
      for (std::int64_t i = 0; i < std::int64_t{track.sectors} * 2352; ++i) {
        // The fixed seed makes the bytes the same on each run. They are taken from bit 16 up
        // because the low bits of such a generator repeat quickly.
        noise = noise * 1103515245u + 12345u;
        bin.put(static_cast<char>(noise >> 16));
      }
    } else {
      for (std::int64_t frame = 0; frame < std::int64_t{track.sectors} * 588; ++frame) {
        const std::int16_t sample = TrackSample(track, frame);
        PutSample(bin, sample, image.motorola);
        PutSample(bin, sample, image.motorola);
      }
    }
    sector += track.sectors;
  }
  return cuePath;
}

double ToneFrequency(const std::int16_t* samples, std::size_t frames) {
  if (frames < 2) return 0;
  int crossings = 0;
  for (std::size_t i = 1; i < frames; ++i) {
    if ((samples[(i - 1) * 2] < 0) != (samples[i * 2] < 0)) ++crossings;
  }
  // A tone crosses zero twice in a period, hence the half: 880 crossings in 44100 frames are 440
  // Hz. One crossing more or less shifts the result by 22050 / frames Hz, so short stretches are
  // coarse.
  return crossings / 2.0 * 44100.0 / static_cast<double>(frames);
}

// Correlates both signals with a single frequency and compares magnitudes, so a phase shift
// between them does not matter. The caller must supply 8820 heard frames from heardFrame on, and
// hz must be a tone the track has there.
double DeemphasisDeviation(const TestTrack& track, std::int64_t trackFrame,
                           const std::vector<std::int16_t>& heard, std::int64_t heardFrame,
                           double hz) {
  std::complex<double> in, out;
  for (std::int64_t i = 0; i < 8820; ++i) {
    const std::complex<double> turn =
        std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(i) / 44100);
    in += static_cast<double>(TrackSample(track, trackFrame + i)) * turn;
    out += static_cast<double>(heard[static_cast<std::size_t>(heardFrame + i) * 2]) * turn;
  }
  const double w = 2 * std::numbers::pi * hz;
  // The curve is a ratio of powers, hence 10 and not 20 before the logarithm: about -0.37 dB at
  // 1000 Hz and -7.6 dB at 10000 Hz. A positive result means louder than the curve.
  const double curve = 10 * std::log10((1 + std::pow(w * 15e-6, 2)) / (1 + std::pow(w * 50e-6, 2)));
  return 20 * std::log10(std::abs(out) / std::abs(in)) - curve;
}

}  // namespace sorvo::test
