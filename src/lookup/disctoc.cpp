#include "lookup/disctoc.h"

#include "device/cdaudio.h"
#include "disc/cditems.h"

namespace sorvo::lookup {

LookupToc TocOf(const disc::TCD& cd) {
  std::vector<std::uint32_t> starts;
  for (int i = 0; i < cd.Tracks.Count(); ++i) starts.push_back(cd.Tracks.Items(i).StartPos());
  const std::uint32_t leadOut = starts.empty() ? 0 : starts.front() + cd.Length;
  LookupToc toc = TocFromMilliseconds(starts, leadOut);
  // The services want the disc's own track numbers and which tracks hold data; the device
  // numbers the tracks from 1.
  std::uint32_t first = 0;
  if (device::QueryStatus(cd.DeviceID, drives::MCI_SORVO_STATUS_FIRST_TRACK, first) == 0 &&
      first >= 1 && first <= 99)
    toc.firstTrack = static_cast<int>(first);
  for (int i = 0; i < cd.Tracks.Count(); ++i) {
    std::uint32_t type = 0;
    const bool data = device::QueryTrackStatus(cd.DeviceID, drives::MCI_CDA_STATUS_TYPE_TRACK,
                                               cd.Tracks.Items(i).TrackNumber(), type) == 0 &&
                      type == drives::MCI_CDA_TRACK_OTHER;
    toc.dataTracks.push_back(data);
  }
  return toc;
}

}  // namespace sorvo::lookup
