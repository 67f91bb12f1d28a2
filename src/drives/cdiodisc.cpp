/*
 * Turns what libcdio tells about a disc into one table of absolute sector addresses and derives
 * the rest from it. ReadDiscLayout fills the table and accepts it only when each track ends after
 * it starts; track lookup, the millisecond table of contents and the disc id then work on the
 * stored sectors without asking the handle again. Index marks are set after the read, because the
 * read resets the layout.
 */
#include "drives/cdiodisc.h"

#include <cdio/disc.h>
#include <cdio/memory.h>
#include <cdio/track.h>

#include <algorithm>
#include <cctype>

#include "drives/cddbid.h"

namespace sorvo::drives {

// Widens to 64 bits before multiplying, as a sector times 1000 can exceed 32 bits. Sector 151
// gives 2013 ms (2013.33 cut off); zero and negative sectors give 0.
std::uint32_t SectorToMs(std::int32_t lba) {
  return lba <= 0 ? 0 : static_cast<std::uint32_t>(static_cast<std::int64_t>(lba) * 1000 / 75);
}

std::uint32_t FrameToMs(std::int64_t frame) {
  return frame <= 0 ? 0 : static_cast<std::uint32_t>(frame * 1000 / kFramesPerSecond);
}

// Adding 999 rounds up and so undoes the rounding down of SectorToMs: 2013 ms is 150975 + 999 over
// 1000, sector 151 again. Plain division would give 150, the sector before the track.
std::int32_t MsToSector(std::uint32_t ms) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(ms) * 75 + 999) / 1000);
}

// A sector before the first track, and an empty table, give 0, so a caller has to check for tracks
// before using the index.
std::size_t DiscLayout::TrackIndexAt(std::int32_t lba) const {
  std::size_t index = 0;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].lba <= lba) index = i;
  }
  return index;
}

// A track runs up to the next track's start, so the next one's pregap counts as part of it.
std::int32_t DiscLayout::TrackEnd(std::size_t index) const {
  return index + 1 < tracks.size() ? tracks[index + 1].lba : leadOutLba;
}

DiscToc DiscLayout::ToDiscToc() const {
  DiscToc toc;
  for (const Track& track : tracks) {
    toc.tracks.push_back({SectorToMs(track.lba), track.audio, track.preEmphasis, {}});
    for (const std::int32_t lba : track.indexLbas)
      toc.tracks.back().indexMs.push_back(SectorToMs(lba));
    // For the first track this value is provisional: it is replaced below by the start of the
    // hidden audio, or by 0.
    if (track.pregapLba >= 0 && track.pregapLba < track.lba) {
      toc.tracks.back().pregapMs = SectorToMs(track.pregapLba);
    }
  }
  toc.leadOutMs = SectorToMs(leadOutLba);
  // A silent pregap of the first track stays hidden, as on a player of the hardware kind.
  if (!toc.tracks.empty()) {
    toc.tracks.front().pregapMs = PlayStartLba() < FirstLba() ? SectorToMs(PlayStartLba()) : 0;
  }
  toc.upc = mcn;
  toc.firstTrack = firstTrack;
  return toc;
}

void DiscLayout::SetIndexMarks(const std::vector<std::vector<std::int32_t>>& offsets) {
  for (std::size_t i = 0; i < tracks.size() && i < offsets.size(); ++i) {
    std::vector<std::int32_t>& marks = tracks[i].indexLbas;
    marks.clear();
    for (const std::int32_t offset : offsets[i]) {
      // Marks must rise strictly and lie strictly inside the track. In a track from 1000 to 2000,
      // offsets 300, 200 and 1500 leave only 1300: 1200 is not after it and 2500 is past the end.
      // The last track is measured against the lead-out, which must be known by then.
      const std::int32_t lba = tracks[i].lba + offset;
      const std::int32_t after = marks.empty() ? tracks[i].lba : marks.back();
      if (lba > after && lba < TrackEnd(i)) marks.push_back(lba);
    }
  }
}

// An empty id, for a table CddbDiscId refuses, stays empty; CdioDrive::Identity turns it into an
// error.
std::string DiscLayout::FreedbId() const {
  std::vector<std::int32_t> starts;
  for (const Track& track : tracks) starts.push_back(track.lba);
  std::string id = CddbDiscId(starts, leadOutLba);
  std::transform(id.begin(), id.end(), id.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return id;
}

void CdioDeleter::operator()(CdIo_t* cdio) const {
  if (cdio != nullptr) cdio_destroy(cdio);
}

bool ReadDiscLayout(CdIo_t* cdio, DiscLayout& layout, std::string& error) {
  // Clears marks, text and hidden audio of an earlier medium too. After a failure the layout may
  // be partly filled and is not to be used.
  layout = {};
  const track_t first = cdio_get_first_track_num(cdio);
  const track_t count = cdio_get_num_tracks(cdio);
  // The last track number counts, not just the number of tracks: 97 tracks starting at 4 would end
  // at 100 and are refused.
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 || first == 0 ||
      first + count - 1 > 99) {
    error = "нет диска, или его оглавление не читается";
    return false;
  }
  layout.firstTrack = first;
  for (track_t n = first; n < first + count; ++n) {
    const lba_t lba = cdio_get_track_lba(cdio, n);
    if (lba == CDIO_INVALID_LBA) {
      error = "начало дорожки " + std::to_string(n) + " не читается";
      return false;
    }
    const bool audio = cdio_get_track_format(cdio, n) == TRACK_FORMAT_AUDIO;
    // FLAGS PRE of a CUE sheet, PRE_EMPHASIS of a cdrdao TOC, the control bits of a drive's
    // table of contents: libcdio tells them all alike. Only audio is ever filtered.
    layout.tracks.push_back(
        {lba, audio, audio && cdio_get_track_preemphasis(cdio, n) == CDIO_TRACK_FLAG_TRUE, {}});
  }
  for (std::size_t i = 0; i < layout.tracks.size(); ++i) {
    const lba_t pregap = cdio_get_track_pregap_lba(cdio, static_cast<track_t>(first + i));
    // A pregap is optional: one that is unknown or does not lie before its track leaves -1 and
    // does not fail the read.
    if (pregap != CDIO_INVALID_LBA && pregap >= 0 && pregap < layout.tracks[i].lba) {
      layout.tracks[i].pregapLba = pregap;
    }
  }
  layout.leadOutLba = cdio_get_track_lba(cdio, CDIO_CDROM_LEADOUT_TRACK);
  if (layout.leadOutLba == CDIO_INVALID_LBA) {
    error = "конец диска не читается";
    return false;
  }
  // Needs the lead-out read above, since TrackEnd compares the last track with it. Two tracks at
  // the same sector are refused as well.
  for (std::size_t i = 0; i < layout.tracks.size(); ++i) {
    if (layout.TrackEnd(i) <= layout.tracks[i].lba) {
      error =
          "the table of contents is not in disc order (track " + std::to_string(first + i) + ")";
      return false;
    }
  }
  if (char* mcn = cdio_get_mcn(cdio)) {
    const std::string text = mcn;
    // libcdio allocated the string, so it is copied first and then given back through libcdio's
    // own free.
    cdio_free(mcn);
    // Drives report a disc without a catalogue number as all zeros.
    if (!text.empty() && text.find_first_not_of('0') != std::string::npos) layout.mcn = text;
  }
  return true;
}

}  // namespace sorvo::drives
