#include "lookup/lookuptoc.h"

#include <discid/discid.h>

#include <QStringList>
#include <memory>

#include "drives/cddbid.h"

namespace sorvo::lookup {
namespace {

constexpr std::int64_t kSectorsPerSecond = 75;
constexpr int kMaxTracks = 99;
// Between the audio session's lead-out and the data session's first track: the lead-out
// (6,750 sectors), the next session's lead-in (4,500) and its pre-gap (150).
constexpr std::int32_t kSessionGapSectors = 11400;

using DiscIdHandle = std::unique_ptr<DiscId, decltype(&discid_free)>;

// The table MusicBrainz names, as libdiscid makes it from a drive's table of contents.
struct AudioPart {
  int first = 0;
  int last = 0;  // 0: no audio track
  std::int32_t leadOut = 0;
};

AudioPart AudioPartOf(const LookupToc& toc) {
  AudioPart part;
  if (!toc.IsValid()) return part;
  const auto data = [&](int index) {
    return static_cast<std::size_t>(index) < toc.dataTracks.size() &&
           toc.dataTracks[static_cast<std::size_t>(index)];
  };
  // Data tracks before the audio stay: a release is expected to begin with its first track.
  int lastAudio = -1;
  for (int i = 0; i < toc.TrackCount(); ++i) {
    if (!data(i)) lastAudio = i;
  }
  if (lastAudio < 0) return part;
  const auto start = [&](int index) { return toc.trackStarts[static_cast<std::size_t>(index)]; };
  const auto leadOutBefore = [&](int index) {
    return index < toc.TrackCount() ? start(index) - kSessionGapSectors : toc.leadOut;
  };
  std::int32_t leadOut = leadOutBefore(lastAudio + 1);
  // A lead-out that would not follow the last audio track's start makes that track none.
  while (lastAudio >= 0 && leadOut < start(lastAudio)) {
    leadOut = leadOutBefore(lastAudio);
    --lastAudio;
  }
  if (lastAudio < 0) return part;
  part.first = toc.firstTrack;
  part.last = toc.firstTrack + lastAudio;
  part.leadOut = leadOut;
  return part;
}

DiscIdHandle PutMusicBrainz(const LookupToc& toc) {
  DiscIdHandle disc(discid_new(), &discid_free);
  const AudioPart part = AudioPartOf(toc);
  if (!disc || part.last == 0 || part.last > kMaxTracks) return DiscIdHandle(nullptr, &discid_free);
  // libdiscid takes the lead-out first and then each track's start at its own number.
  int offsets[kMaxTracks + 1] = {};
  offsets[0] = part.leadOut;
  for (int n = part.first; n <= part.last; ++n)
    offsets[n] = toc.trackStarts[static_cast<std::size_t>(n - part.first)];
  if (discid_put(disc.get(), part.first, part.last, offsets) == 0)
    return DiscIdHandle(nullptr, &discid_free);
  return disc;
}

// Sector 151 lies at 2013.33 ms and is kept as 2013: (2013 * 75 + 500) / 1000 gives 151, where
// plain truncation would give 150. The product is 64-bit because large times would overflow 32
// bits.
std::int32_t MsToSector(std::uint32_t ms) {
  // The model's times are rounded down from whole sectors, so rounding to the nearest sector
  // gives the sector back.
  return static_cast<std::int32_t>((std::int64_t{ms} * kSectorsPerSecond + 500) / 1000);
}

}  // namespace

bool LookupToc::IsValid() const {
  if (trackStarts.empty() || trackStarts.size() > kMaxTracks) return false;
  if (firstTrack < 1 || firstTrack + TrackCount() - 1 > kMaxTracks) return false;
  std::int32_t previous = -1;
  for (const std::int32_t start : trackStarts) {
    if (start <= previous) return false;
    previous = start;
  }
  return leadOut > previous;
}

QString LookupToc::CddbId() const {
  if (!IsValid()) return {};
  return QString::fromStdString(drives::CddbDiscId(trackStarts, leadOut));
}

QString LookupToc::MusicBrainzId() const {
  const DiscIdHandle disc = PutMusicBrainz(*this);
  return disc ? QString::fromLatin1(discid_get_id(disc.get())) : QString();
}

QString LookupToc::MusicBrainzRefusal() const {
  if (!IsValid()) return QStringLiteral("the table of contents is not valid");
  if (AudioPartOf(*this).last == 0) return QStringLiteral("the disc has no audio track");
  if (MusicBrainzId().isEmpty())
    return QStringLiteral("MusicBrainz names no disc longer than 90 minutes");
  return {};
}

int LookupToc::MusicBrainzTrackCount() const {
  const AudioPart part = AudioPartOf(*this);
  return part.last == 0 ? 0 : part.last - part.first + 1;
}

QString LookupToc::CddbQueryArguments() const {
  const QString id = CddbId();
  if (id.isEmpty()) return {};
  QStringList parts{id, QString::number(TrackCount())};
  for (const std::int32_t start : trackStarts) parts << QString::number(start);
  parts << QString::number(leadOut / kSectorsPerSecond);
  return parts.join(u' ');
}

QString LookupToc::MusicBrainzToc() const {
  const AudioPart part = AudioPartOf(*this);
  if (part.last == 0) return {};
  QStringList parts{QString::number(part.first), QString::number(part.last),
                    QString::number(part.leadOut)};
  for (int i = 0; i <= part.last - part.first; ++i)
    parts << QString::number(trackStarts[static_cast<std::size_t>(i)]);
  return parts.join(u' ');
}

LookupToc TocFromMilliseconds(const std::vector<std::uint32_t>& startsMs, std::uint32_t leadOutMs) {
  LookupToc toc;
  for (const std::uint32_t ms : startsMs) toc.trackStarts.push_back(MsToSector(ms));
  toc.leadOut = MsToSector(leadOutMs);
  return toc;
}

}  // namespace sorvo::lookup
