#include "drives/indexsearch.h"

#include <cdio/mmc.h>
#include <cdio/mmc_ll_cmds.h>

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace sorvo::drives {
namespace {

// A sector that belongs to a later track (the next one's pregap) counts as past every index.
constexpr int kPast = std::numeric_limits<int>::max();
// A sector whose Q tells no position is stood in for by one of the next few.
constexpr int kNeighbours = 4;

std::optional<int> FromBcd(std::uint8_t byte) {
  const int high = byte >> 4;
  const int low = byte & 0x0F;
  if (high > 9 || low > 9) return std::nullopt;
  return high * 10 + low;
}

// Reads one track's index at sectors, counting what it reads against the budget.
class TrackIndexes {
 public:
  TrackIndexes(const QReader& read, int trackNumber, int& budget, const std::stop_token& stop)
      : read_(read), trackNumber_(trackNumber), budget_(budget), stop_(stop) {}

  // The index at a sector: 0 before the track, kPast in a later track; none when the drive does
  // not tell it or the budget is spent. A sector whose Q tells no position takes the next one's.
  std::optional<int> At(std::int32_t lba) {
    const std::optional<Known> known = Read(lba);
    if (!known) return std::nullopt;
    return known->index;
  }

  // The first sector in [from, to] whose Q tells an index of at least `index`, knowing that
  // `to`'s is.
  std::optional<std::int32_t> FirstAtLeast(int index, std::int32_t from, std::int32_t to) {
    while (from < to) {
      const std::int32_t middle = from + (to - from) / 2;
      const std::optional<int> at = At(middle);
      if (!at) return std::nullopt;
      if (*at >= index) {
        to = middle;
      } else {
        from = middle + 1;
      }
    }
    // Where `to` tells no position itself, the mark is where it is first told.
    const std::optional<Known> known = Read(to);
    if (!known) return std::nullopt;
    return known->toldAt;
  }

 private:
  struct Known {
    int index;
    std::int32_t toldAt;  // the sector whose Q told it
  };

  std::optional<Known> Read(std::int32_t lba) {
    if (const auto known = seen_.find(lba); known != seen_.end()) return known->second;
    for (int i = 0; i < kNeighbours; ++i) {
      if (budget_ <= 0 || stop_.stop_requested()) return std::nullopt;
      --budget_;
      if (const std::optional<QPosition> q = read_(lba + i)) {
        const int index = q->track == trackNumber_ ? q->index : q->track > trackNumber_ ? kPast : 0;
        return seen_[lba] = Known{index, lba + i};
      }
    }
    return std::nullopt;
  }

  const QReader& read_;
  const int trackNumber_;
  int& budget_;
  const std::stop_token& stop_;
  std::map<std::int32_t, Known> seen_;
};

}  // namespace

std::optional<QPosition> ParseFormattedQ(const std::uint8_t* q) {
  if ((q[0] & 0x0F) != 1) return std::nullopt;  // ADR 1: the position
  const std::optional<int> track = FromBcd(q[1]);
  const std::optional<int> index = FromBcd(q[2]);
  if (!track || !index) return std::nullopt;
  return QPosition{*track, *index};
}

QReader DriveQReader(CdIo_t* cdio) {
  return [cdio](std::int32_t lba) -> std::optional<QPosition> {
    // The audio sector with its formatted Q sub-channel after it.
    std::array<std::uint8_t, kBytesPerSector + 16> buffer{};
    if (mmc_read_cd(cdio, buffer.data(), cdio_lba_to_lsn(lba), CDIO_MMC_READ_TYPE_CDDA, false,
                    false, 0, true, false, 0, 2 /* formatted Q */, buffer.size(),
                    1) != DRIVER_OP_SUCCESS) {
      return std::nullopt;
    }
    return ParseFormattedQ(buffer.data() + kBytesPerSector);
  };
}

std::vector<std::vector<std::int32_t>> SearchIndexMarks(const DiscLayout& layout,
                                                        const QReader& read, int budget,
                                                        const std::stop_token& stop) {
  std::vector<std::vector<std::int32_t>> marks(layout.tracks.size());
  for (std::size_t i = 0; i < layout.tracks.size(); ++i) {
    if (!layout.tracks[i].audio) continue;
    const std::int32_t start = layout.tracks[i].lba;
    TrackIndexes indexes(read, layout.firstTrack + static_cast<int>(i), budget, stop);
    std::int32_t last = layout.TrackEnd(i) - 1;
    std::optional<int> highest = indexes.At(last);
    if (!highest) {
      // A drive that tells no position at the end of the first track tells none anywhere.
      if (i == 0) return marks;
      continue;
    }
    if (*highest == kPast) {
      // The next track's pregap ends this track: its last own sector is just before it.
      const std::optional<std::int32_t> pregap = indexes.FirstAtLeast(kPast, start, last);
      if (!pregap || *pregap <= start) continue;
      last = *pregap - 1;
      highest = indexes.At(last);
      if (!highest || *highest == kPast) continue;
    }
    std::int32_t from = start + 1;
    for (int index = 2; index <= std::min(*highest, 99); ++index) {
      const std::optional<std::int32_t> mark = indexes.FirstAtLeast(index, from, last);
      if (!mark) break;
      // An index the disc leaves out starts nowhere; the next one starts where this search ended.
      if (indexes.At(*mark) == index) {
        marks[i].push_back(*mark - start);
        from = *mark + 1;
      } else {
        from = *mark;
      }
    }
  }
  return marks;
}

}  // namespace sorvo::drives
