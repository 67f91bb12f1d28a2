#pragma once
// Index marks (INDEX 02 and on) of the tracks of a disc in a CD drive, found in the Q sub-channel
// that the drive reads beside each sector: a table of contents does not hold them. The index
// within a track only grows, so each mark is found by a binary search for the sector where it
// begins, with a bound on the sectors read for the whole disc.
#include <cdio/cdio.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "drives/cdiodisc.h"

namespace sorvo::drives {

// The track and index numbers that a sector's Q sub-channel tells.
struct QPosition {
  int track = 0;
  int index = 0;
};

// The position in a formatted Q sub-channel of 16 bytes as READ CD returns it; none when the
// sector's Q carries something else (a catalogue number or ISRC) or is not valid BCD.
std::optional<QPosition> ParseFormattedQ(const std::uint8_t* q);

// The Q position of a sector, none when the drive does not tell it.
using QReader = std::function<std::optional<QPosition>(std::int32_t lba)>;

// The drive's READ CD with the formatted Q sub-channel, one sector at a time.
QReader DriveQReader(CdIo_t* cdio);

// The marks of each track (the first track first), as sectors from its start, for
// DiscLayout::SetIndexMarks. Reads at most `budget` sectors; a drive that tells no positions
// (or a stop request) leaves the tracks not yet searched without marks.
std::vector<std::vector<std::int32_t>> SearchIndexMarks(const DiscLayout& layout,
                                                        const QReader& read, int budget,
                                                        const std::stop_token& stop);

}  // namespace sorvo::drives
