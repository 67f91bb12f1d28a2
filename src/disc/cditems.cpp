/*
 * Fills the in-memory description of a disc from the CD audio device and supplies two helpers for
 * the catalogue code. ReadTOC resets the user's fields, queries the device, rebuilds the tracks
 * with the natural play order and finally sets Loaded, until which loading and saving the
 * catalogue do nothing. A failed query does not stop the read; it only leaves that one value unset
 * or at its fallback. CatalogueFileNameFor and ParseStoredOrder use no device: one gives the
 * disc's file name, the other checks a stored order before it replaces the natural one.
 */
#include "disc/cditems.h"

#include <QCryptographicHash>
#include <QDir>

#include "device/cdaudio.h"
#include "platform/application.h"

namespace sorvo::disc {

using namespace drives;
using namespace platform;

namespace {

// LoadCatalogue uses the same texts as defaults for missing keys, so a disc without a file and a
// file without the key read alike; change both together.
const QString kUnknownArtist = QStringLiteral("Неизвестный исполнитель");
const QString kUnknownAlbum = QStringLiteral("Неизвестный альбом");

QString DefaultTrackTitle(int number) {
  return QStringLiteral("Дорожка №") + QString::number(number);
}

// A decimal number within signed 32 bits, and nothing else.
bool ParseInt32(const QString& text, std::int32_t& value) {
  if (text.isEmpty()) return false;
  // Checked by hand because toLongLong would also accept a leading plus and surrounding blanks. A
  // lone "-" fails here too.
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!(c >= u'0' && c <= u'9') && !(i == 0 && c == u'-' && text.size() > 1)) return false;
  }
  bool ok = false;
  const qlonglong number = text.toLongLong(&ok);
  if (!ok || number < INT32_MIN || number > INT32_MAX) return false;
  value = static_cast<std::int32_t>(number);
  return true;
}

}  // namespace

// --- TCDTrack ---------------------------------------------------------------------------------

void TCDTrack::SetTrackNumber(std::uint8_t value) {
  // Zero is the unset state, not a track. The position query below uses FDeviceID, so the device
  // id must be set before the number.
  if (value == FTrackNumber || value == 0) return;
  FTrackNumber = value;
  FTitle = DefaultTrackTitle(value);
  std::uint32_t start = 0;
  if (device::QueryTrackStatus(FDeviceID, MCI_STATUS_POSITION, value, start) == 0) {
    FStartPos = start;
  }
}

// With starts at 2000 and 182000 the first track is 180000 ms long, so any gap before the next
// track counts towards it. A failed query leaves 0, which means unknown, and the next call asks
// again.
std::uint32_t TCDTrack::Length() {
  if (FLength != 0) return FLength;
  const int index = Index();
  if (index < collection_.Count() - 1) {
    FLength = collection_.Items(index + 1).StartPos() - FStartPos;
  } else if (device::SetTimeFormatMilliseconds(FDeviceID) == 0) {
    std::uint32_t length = 0;
    if (device::QueryTrackStatus(FDeviceID, MCI_STATUS_LENGTH, FTrackNumber, length) == 0) {
      FLength = length;
    }
  }
  return FLength;
}

void TCDTrack::SetTitle(const QString& value) {
  if (value != FTitle) FTitle = value;
}

void TCDTrack::SetComment(const QString& value) {
  if (value != FComment) FComment = value;
}

void TCDTrack::SetDeviceID(std::int32_t value) {
  if (value != FDeviceID) FDeviceID = value;
}

void TCDTrack::ReadIndexMarks() {
  IndexStarts.clear();
  std::uint32_t count = 0;
  if (device::QueryTrackStatus(FDeviceID, drives::MCI_SORVO_STATUS_INDEX_COUNT, FTrackNumber,
                               count) != 0) {
    return;
  }
  // Index 1 is the track's own beginning, so the marks start at 2; index numbers have two digits
  // at most. Stopping at the first failure keeps the list without holes: entry k always belongs to
  // index k + 2.
  for (std::uint32_t index = 2; index <= count && index <= 99; ++index) {
    std::uint32_t value = 0;
    // The track goes in the low byte and the index above it: track 5, index 3 is 5 | 768 = 773.
    if (device::QueryTrackStatus(FDeviceID, drives::MCI_SORVO_STATUS_INDEX_POSITION,
                                 FTrackNumber | (index << 8), value) != 0) {
      break;
    }
    IndexStarts.push_back(value);
  }
}

int TCDTrack::Index() const {
  return collection_.IndexOf(*this);
}

// --- TCDTracks --------------------------------------------------------------------------------

TCDTrack& TCDTracks::Add() {
  // Each track is allocated separately, so references to it stay valid while the vector grows.
  items_.push_back(std::make_unique<TCDTrack>(*this));
  return *items_.back();
}

int TCDTracks::IndexOf(const TCDTrack& track) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == &track) return static_cast<int>(i);
  }
  return -1;
}

// --- TCD --------------------------------------------------------------------------------------

void TCD::SetAlbum(const QString& value) {
  if (value != FAlbum) FAlbum = value;
}

void TCD::SetArtist(const QString& value) {
  if (value != FArtist) FArtist = value;
}

// Text that is too long leaves the old year standing; empty text passes, which is how ReadTOC
// clears it.
void TCD::SetYear(const QString& value) {
  if (value.size() >= 5) return;
  if (value != FYear) FYear = value;
}

void TCD::SetComment(const QString& value) {
  if (value != FComment) FComment = value;
}

void TCD::ReadTOC(std::int32_t deviceId) {
  DeviceID = deviceId;
  SetArtist(kUnknownArtist);
  SetAlbum(kUnknownAlbum);
  SetYear(QString());
  SetComment(QString());

  std::uint32_t value = 0;
  // The format is set before any position or length is asked for, so that the answers come in
  // milliseconds.
  if (device::SetTimeFormatMilliseconds(DeviceID) == 0 &&
      device::QueryStatus(DeviceID, MCI_STATUS_LENGTH, value) == 0) {
    Length = value;
  }
  if (device::QueryStatus(DeviceID, MCI_STATUS_NUMBER_OF_TRACKS, value) == 0) {
    TrackCount = static_cast<std::uint8_t>(value & 0xFF);
  }
  Order.resize(TrackCount);

  std::string text;
  Ident = device::QueryInfo(DeviceID, MCI_INFO_MEDIA_IDENTITY, 127, text) == 0
              ? QString::fromStdString(text)
              : QStringLiteral("-1");
  // A UPC that is no decimal number within 32 bits (12- and 13-digit codes are not) means none.
  UPC = -1;
  if (device::QueryInfo(DeviceID, MCI_INFO_MEDIA_UPC, 127, text) == 0) {
    std::int32_t upc = -1;
    if (ParseInt32(QString::fromStdString(text).trimmed(), upc)) UPC = upc;
  }

  // Destroys the previous disc's tracks, so references to them must not be kept across a read.
  Tracks.Clear();
  for (int i = 0; i < TrackCount; ++i) {
    TCDTrack& track = Tracks.Add();
    track.SetDeviceID(DeviceID);
    track.SetTrackNumber(static_cast<std::uint8_t>(i + 1));
    Order[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(i + 1);
  }

  PreEmphasisTracks = 0;
  for (int n = 1; n <= TrackCount; ++n) {
    TCDTrack& track = Tracks.Items(n - 1);
    if (device::QueryTrackStatus(DeviceID, drives::MCI_SORVO_STATUS_PREGAP_POSITION,
                                 static_cast<std::uint32_t>(n), value) == 0 &&
        value < track.StartPos()) {
      track.PregapStart = value;
    }
    track.ReadIndexMarks();
    if (device::QueryTrackStatus(DeviceID, drives::MCI_SORVO_STATUS_PREEMPHASIS,
                                 static_cast<std::uint32_t>(n), value) == 0 &&
        value == 1) {
      ++PreEmphasisTracks;
    }
  }
  Deemphasis = true;
  Release.clear();
  Loaded = true;
  // LoadCatalogue only ever raises this flag, so it relies on the reset here.
  CustomOrder = false;
}

QString CatalogueFileNameFor(const QString& ident) {
  bool plain =
      !ident.isEmpty() && ident != QStringLiteral(".") && !ident.contains(QStringLiteral(".."));
  for (const QChar c : ident) {
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) plain = false;
  }
  // The limit counts UTF-8 bytes, not characters, as file systems do. The hash depends on the
  // identity alone, so loads and saves arrive at the same name.
  if (plain && ident.toUtf8().size() <= 200) return ident;
  const QByteArray hash = QCryptographicHash::hash(ident.toUtf8(), QCryptographicHash::Sha1);
  return QStringLiteral("ident-") + QString::fromLatin1(hash.toHex());
}

// For four tracks "3 1 2" gives 3 1 2 4, while "2" gives 2 2 3 4 and is refused for the repeated
// track.
std::vector<std::int8_t> ParseStoredOrder(const QString& text, std::uint8_t trackCount,
                                          bool& valid) {
  valid = false;
  std::vector<std::int8_t> order(trackCount);
  for (int i = 0; i < trackCount; ++i)
    order[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(i + 1);
  if (text.isEmpty()) return {};

  // A blank ends a token, so two blanks in a row give an empty token, which is no number.
  const QStringList tokens = text.split(u' ');
  if (tokens.size() > trackCount) return {};
  for (int i = 0; i < tokens.size(); ++i) {
    std::int32_t entry = 0;
    if (!ParseInt32(tokens[i], entry)) return {};
    if (entry != -1 && (entry < 1 || entry > trackCount)) return {};
    order[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(entry);
  }
  // Entries after the stored ones keep their natural values; the whole must still be an order.
  std::vector<bool> seen(static_cast<std::size_t>(trackCount) + 1, false);
  bool removedSeen = false;
  for (const std::int8_t entry : order) {
    // Handled before the lookup below, since -1 must not index seen. For four tracks "1 2 -1" is
    // refused, because the natural 4 would follow a removed entry.
    if (entry == -1) {
      removedSeen = true;
      continue;
    }
    if (removedSeen || seen[static_cast<std::size_t>(entry)]) return {};
    seen[static_cast<std::size_t>(entry)] = true;
  }
  valid = true;
  return order;
}

}  // namespace sorvo::disc
