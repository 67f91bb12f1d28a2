/*
 * Turns a disc's track starts and lead-out into the identities and argument strings that the two
 * services take. Times from the disc model become sectors first; every string is then made from
 * those sectors on demand, with nothing cached. Both identities go through Put, which hands a
 * table to libdiscid only after IsValid has passed it.
 */
#include "lookup/lookuptoc.h"

#include <discid/discid.h>

#include <QStringList>
#include <memory>

namespace sorvo::lookup {
namespace {

constexpr std::int64_t kSectorsPerSecond = 75;
constexpr int kMaxTracks = 99;

// libdiscid computes both identities from the same table.
using DiscIdHandle = std::unique_ptr<DiscId, decltype(&discid_free)>;

DiscIdHandle Put(const LookupToc& toc) {
  DiscIdHandle disc(discid_new(), &discid_free);
  if (!disc || !toc.IsValid()) return DiscIdHandle(nullptr, &discid_free);
  // libdiscid wants the lead-out in element 0 and track n in element n, so 99 tracks fill all 100
  // elements. The IsValid test above keeps the loop inside the array.
  int offsets[kMaxTracks + 1] = {};
  offsets[0] = toc.leadOut;
  for (int i = 0; i < toc.TrackCount(); ++i)
    offsets[i + 1] = toc.trackStarts[static_cast<std::size_t>(i)];
  if (discid_put(disc.get(), 1, toc.TrackCount(), offsets) == 0)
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
  // Starting from -1 allows a first track at sector 0 and refuses a negative one; two equal starts
  // are refused as well.
  std::int32_t previous = -1;
  for (const std::int32_t start : trackStarts) {
    if (start <= previous) return false;
    previous = start;
  }
  return leadOut > previous;
}

QString LookupToc::CddbId() const {
  const DiscIdHandle disc = Put(*this);
  return disc ? QString::fromLatin1(discid_get_freedb_id(disc.get())).toLower() : QString();
}

QString LookupToc::MusicBrainzId() const {
  const DiscIdHandle disc = Put(*this);
  return disc ? QString::fromLatin1(discid_get_id(disc.get())) : QString();
}

QString LookupToc::CddbQueryArguments() const {
  if (!IsValid()) return {};
  QStringList parts{CddbId(), QString::number(TrackCount())};
  for (const std::int32_t start : trackStarts) parts << QString::number(start);
  // Whole seconds, rounded down: a lead-out at sector 20000 is sent as 266.
  parts << QString::number(leadOut / kSectorsPerSecond);
  return parts.join(u' ');
}

QString LookupToc::MusicBrainzToc() const {
  if (!IsValid()) return {};
  QStringList parts{QStringLiteral("1"), QString::number(TrackCount()), QString::number(leadOut)};
  for (const std::int32_t start : trackStarts) parts << QString::number(start);
  return parts.join(u' ');
}

LookupToc TocFromMilliseconds(const std::vector<std::uint32_t>& startsMs, std::uint32_t leadOutMs) {
  LookupToc toc;
  for (const std::uint32_t ms : startsMs) toc.trackStarts.push_back(MsToSector(ms));
  toc.leadOut = MsToSector(leadOutMs);
  return toc;
}

}  // namespace sorvo::lookup
