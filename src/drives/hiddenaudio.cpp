/*
 * Tells whether the stretch before a disc's first track holds sound by reading a few spots of it.
 * The finder's constructor works out the stretch from the layout and starts a thread only when
 * there is one. That thread opens its own reader, samples the spots and either passes the start
 * sector on or reports that the drive cannot read there.
 */
#include "drives/hiddenaudio.h"

#include <algorithm>
#include <vector>

#include "audio/threadname.h"
#include "diag/diagnostics.h"

namespace sorvo::drives {
namespace {

// 64 sectors in all: under a second of reading, however long the first track's pregap.
constexpr int kSpots = 16;
constexpr int kSpotSectors = 4;

}  // namespace

std::int32_t HiddenAudioCandidate(const DiscLayout& layout) {
  if (layout.tracks.empty() || !layout.tracks.front().audio) return -1;
  const std::int32_t pregap = layout.tracks.front().pregapLba;
  const std::int32_t from = pregap >= 0 ? pregap : kLeadInSectors;
  return from < layout.FirstLba() ? from : -1;
}

HiddenAudio SampleHiddenAudio(AudioSectorReader& reader, std::int32_t from, std::int32_t to,
                              const std::stop_token& stop, std::string& error) {
  std::vector<std::int16_t> samples(kSpotSectors * kFramesPerSector * 2);
  const std::int64_t length = to - from;
  std::int32_t last = -1;
  for (int spot = 0; spot < kSpots && length > 0; ++spot) {
    if (stop.stop_requested()) return HiddenAudio::Silent;
    // Multiplying before dividing spreads the spots over the whole stretch. With 10 sectors, spots
    // 0, 7 and 13 start at offsets 0, 4 and 8 and read 4, 4 and 2 sectors; the others fall on
    // sectors already read.
    const auto lba = static_cast<std::int32_t>(from + length * spot / kSpots);
    if (lba <= last) continue;  // a short pregap has fewer spots than that
    const int count = static_cast<int>(std::min<std::int64_t>(kSpotSectors, to - lba));
    if (!reader.ReadExact(lba, count, samples.data(), error)) return HiddenAudio::Unreadable;
    last = lba + count - 1;
    const auto end = samples.begin() + count * kFramesPerSector * 2;
    if (std::any_of(samples.begin(), end, [](std::int16_t s) { return s != 0; })) {
      return HiddenAudio::Sound;
    }
  }
  return HiddenAudio::Silent;
}

void ReportHiddenAudioUnreadable(const std::string& error) {
  diag::Report(diag::Severity::Warning, diag::Layer::Drives,
               "привод не читает звук перед первой дорожкой; воспроизведение идёт с "
               "первой дорожки (" +
                   error + ")");
}

// The thread takes the two sector numbers and the callbacks but neither the layout nor this
// object, so the layout may go once the constructor returns.
HiddenAudioFinder::HiddenAudioFinder(const DiscLayout& layout, ReaderFactory newReader,
                                     std::function<void(std::int32_t lba)> found) {
  const std::int32_t from = HiddenAudioCandidate(layout);
  if (from < 0) return;
  const std::int32_t to = layout.FirstLba();
  thread_ = std::jthread([from, to, newReader = std::move(newReader),
                          found = std::move(found)](const std::stop_token& stop) {
    audio::NameThisThread("sorvo-hidden");
    std::string error;
    auto reader = newReader(error);
    if (!reader) return;  // the play will say why the disc cannot be read
    switch (SampleHiddenAudio(*reader, from, to, stop, error)) {
      case HiddenAudio::Sound:
        // A stop may have come during the last read, and the result is then dropped. The callback
        // must not destroy the finder, since the thread would join itself.
        if (!stop.stop_requested()) found(from);
        break;
      case HiddenAudio::Unreadable:
        if (!stop.stop_requested()) ReportHiddenAudioUnreadable(error);
        break;
      case HiddenAudio::Silent:
        break;
    }
  });
}

}  // namespace sorvo::drives
