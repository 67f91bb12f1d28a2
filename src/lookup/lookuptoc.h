#pragma once
// What a lookup tells the services about a disc: where each track starts and where the disc
// ends, in sectors (75 a second, track 1 usually at 150), and the two identities made from them.
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace sorvo::lookup {

struct LookupToc {
  LookupToc() = default;
  LookupToc(std::vector<std::int32_t> starts, std::int32_t leadOutSector, int first = 1,
            std::vector<bool> data = {})
      : trackStarts(std::move(starts)),
        leadOut(leadOutSector),
        firstTrack(first),
        dataTracks(std::move(data)) {}

  std::vector<std::int32_t> trackStarts;  // absolute sector of each track, the first track first
  std::int32_t leadOut = 0;               // the first sector after the last track
  int firstTrack = 1;                     // the disc's own number of its first track
  std::vector<bool> dataTracks;           // true for a data track; missing entries are audio

  int TrackCount() const { return static_cast<int>(trackStarts.size()); }
  // 1 to 99 tracks, ascending, each before the lead-out: what both services accept.
  bool IsValid() const;
  // The CDDB identity (8 lower-case hex digits), of every track and the real lead-out, for any
  // disc up to 99:59:74; empty for a table that is not valid.
  QString CddbId() const;
  // "<id> <count> <start>... <seconds>": the arguments of a CDDB query.
  QString CddbQueryArguments() const;

  // MusicBrainz names the audio part of a disc: a trailing data track (the second session of an
  // enhanced CD) is left out, and the audio session ends 11,400 sectors before it starts. The
  // identity (28 characters) is empty where MusicBrainz names no such disc (one past 90 minutes,
  // or one without audio); MusicBrainzRefusal says why.
  QString MusicBrainzId() const;
  QString MusicBrainzRefusal() const;
  // The tracks MusicBrainz counts, from the first: all but the trailing data tracks.
  int MusicBrainzTrackCount() const;
  // "<first> <last> <lead-out> <start>...": the toc argument of a MusicBrainz disc lookup.
  QString MusicBrainzToc() const;
};

// A table from start times in milliseconds as the disc model keeps them (rounded down from the
// sector) and the disc's lead-out time.
LookupToc TocFromMilliseconds(const std::vector<std::uint32_t>& startsMs, std::uint32_t leadOutMs);

}  // namespace sorvo::lookup
