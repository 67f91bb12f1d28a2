#pragma once
// What a lookup tells the services about a disc: where each track starts and where the disc
// ends, in sectors (75 a second, track 1 usually at 150), and the two identities made from them.
#include <QString>
#include <cstdint>
#include <vector>

namespace sorvo::lookup {

struct LookupToc {
  std::vector<std::int32_t> trackStarts;  // absolute sector of each track, track 1 first
  std::int32_t leadOut = 0;               // the first sector after the last track

  int TrackCount() const { return static_cast<int>(trackStarts.size()); }
  // 1 to 99 tracks, ascending, each before the lead-out: what both services accept.
  bool IsValid() const;
  // The CDDB identity (8 lower-case hex digits) and the MusicBrainz one (28 characters); empty
  // for a table that is not valid.
  QString CddbId() const;
  QString MusicBrainzId() const;
  // "<id> <count> <start>... <seconds>": the arguments of a CDDB query.
  QString CddbQueryArguments() const;
  // "1 <count> <lead-out> <start>...": the toc argument of a MusicBrainz disc lookup.
  QString MusicBrainzToc() const;
};

// A table from start times in milliseconds as the disc model keeps them (rounded down from the
// sector) and the disc's lead-out time.
LookupToc TocFromMilliseconds(const std::vector<std::uint32_t>& startsMs, std::uint32_t leadOutMs);

}  // namespace sorvo::lookup
