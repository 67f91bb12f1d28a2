/*
 * Turns a MusicBrainz JSON answer into descriptions, at most one for each release.
 * ParseMusicBrainz checks the document and decides from the root object whether the disc was
 * matched by identity or only by a similar table. That choice goes down to DescriptionOf, which
 * uses it to pick the medium and to mark the result exact or not. The small readers below it treat
 * absent or wrongly typed values as empty, so a sparse release still gives a description, while a
 * wrong outer shape is a fault.
 */
#include "lookup/musicbrainzanswer.h"

#include "lookup/lookupservice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace sorvo::lookup {
namespace {

// Limits on what an answer can make the program hold: characters in one text field, and
// descriptions kept from one answer.
constexpr qsizetype kMaxTextLength = 1024;
constexpr qsizetype kMaxReleases = 100;

// The cut comes before the white space is simplified, so the result can be shorter than the limit
// but not longer. A value that is not a string gives an empty text.
QString Text(const QJsonValue& value) {
  return value.toString().left(kMaxTextLength).simplified();
}

// "2001-07-04", "2001": the year; anything else gives none.
QString YearOf(const QJsonValue& date) {
  // The four digits must be followed by a hyphen or the end: "2001-07" gives 2001, while
  // "20010704" gives nothing.
  static const QRegularExpression kYear(QStringLiteral("^(\\d{4})(-|$)"));
  const QRegularExpressionMatch match = kYear.match(date.toString());
  return match.hasMatch() ? match.captured(1) : QString();
}

// The credited names with the phrases that join them: "A feat. B".
QString ArtistOf(const QJsonValue& credits) {
  QString artist;
  for (const QJsonValue& credit : credits.toArray()) {
    const QJsonObject object = credit.toObject();
    artist += object.value(QLatin1String("name")).toString();
    artist += object.value(QLatin1String("joinphrase")).toString();
    // Stops gathering once the text is past the limit, so a very long credit list is not joined to
    // its end; the return below makes the exact cut.
    if (artist.size() > kMaxTextLength) break;
  }
  return artist.left(kMaxTextLength).simplified();
}

bool HoldsDisc(const QJsonObject& medium, const QString& discId) {
  for (const QJsonValue& disc : medium.value(QLatin1String("discs")).toArray()) {
    if (disc.toObject().value(QLatin1String("id")).toString() == discId) return true;
  }
  return false;
}

// A medium without a stated format passes as a CD, since the answer does not rule it out.
// Otherwise the name must contain "CD" in capitals, so "CD-R" passes and "Vinyl" does not.
bool IsCdOf(const QJsonObject& medium, int trackCount) {
  const QJsonValue format = medium.value(QLatin1String("format"));
  const bool cd =
      format.isNull() || format.isUndefined() || format.toString().contains(QLatin1String("CD"));
  return cd && medium.value(QLatin1String("tracks")).toArray().size() == trackCount;
}

// Gives exactly trackCount titles in track order, or nullopt when the medium has another number of
// tracks. A title may be empty, and it still takes its place so that later titles keep their track
// numbers.
std::optional<std::vector<QString>> TitlesOf(const QJsonObject& medium, int trackCount) {
  const QJsonArray tracks = medium.value(QLatin1String("tracks")).toArray();
  if (tracks.size() != trackCount) return std::nullopt;
  std::vector<QString> titles;
  for (const QJsonValue& track : tracks) {
    const QJsonObject object = track.toObject();
    QString title = Text(object.value(QLatin1String("title")));
    // The track's own title goes first; the recording's title only fills in when that one is
    // missing or blank.
    if (title.isEmpty()) {
      title =
          Text(object.value(QLatin1String("recording")).toObject().value(QLatin1String("title")));
    }
    titles.push_back(title);
  }
  return titles;
}

// Each track's length in milliseconds, or none when a track does not say.
std::vector<std::uint32_t> LengthsOf(const QJsonObject& medium) {
  // 100 minutes, which is 6,000,000 ms; a longer track is taken as a wrong value.
  constexpr qint64 kLongest = 100LL * 60 * 1000;
  std::vector<std::uint32_t> lengths;
  for (const QJsonValue& track : medium.value(QLatin1String("tracks")).toArray()) {
    const QJsonObject object = track.toObject();
    QJsonValue length = object.value(QLatin1String("length"));
    if (!length.isDouble())
      length = object.value(QLatin1String("recording")).toObject().value(QLatin1String("length"));
    const qint64 ms = length.isDouble() ? length.toInteger() : -1;
    // One unusable length drops the whole list, so a list that is returned has an entry for each
    // track and its indexes match the titles. A length in neither the track nor its recording
    // arrives here as -1.
    if (ms <= 0 || ms > kLongest) return {};
    lengths.push_back(static_cast<std::uint32_t>(ms));
  }
  return lengths;
}

void AddDetails(FoundDescription& found, const QJsonObject& release, const QJsonObject& medium) {
  found.country = Text(release.value(QLatin1String("country")));
  found.barcode = Text(release.value(QLatin1String("barcode")));
  // Only the first label is used. On an empty array first() gives an undefined value, which
  // becomes an empty object, so the label and catalogue number stay empty.
  const QJsonObject labelInfo =
      release.value(QLatin1String("label-info")).toArray().first().toObject();
  found.label =
      Text(labelInfo.value(QLatin1String("label")).toObject().value(QLatin1String("name")));
  found.catalogueNumber = Text(labelInfo.value(QLatin1String("catalog-number")));
  found.format = Text(medium.value(QLatin1String("format")));
  // A missing position reads as 0, so 0 means that the disc's number is not known.
  found.discNumber = std::clamp(medium.value(QLatin1String("position")).toInt(), 0, 999);
  found.discCount = static_cast<int>(
      std::min<qsizetype>(release.value(QLatin1String("media")).toArray().size(), 999));
  found.trackLengthsMs = LengthsOf(medium);
}

// The first medium that fits wins, and later ones are not looked at. A medium that holds the disc
// by identity but lists another number of tracks is passed over, and the release gives nullopt if
// no other medium fits.
std::optional<FoundDescription> DescriptionOf(const QJsonObject& release, const QString& discId,
                                              int trackCount, bool byIdentity) {
  for (const QJsonValue& value : release.value(QLatin1String("media")).toArray()) {
    const QJsonObject medium = value.toObject();
    const bool chosen = byIdentity ? HoldsDisc(medium, discId) : IsCdOf(medium, trackCount);
    if (!chosen) continue;
    std::optional<std::vector<QString>> titles = TitlesOf(medium, trackCount);
    if (!titles) continue;
    FoundDescription found;
    found.source = MusicBrainzService().Name();
    // TakesItself accepts a single description only when this is set, so a match by similar table
    // is not taken without a choice.
    found.exact = byIdentity;
    found.artist = ArtistOf(release.value(QLatin1String("artist-credit")));
    found.album = Text(release.value(QLatin1String("title")));
    found.year = YearOf(release.value(QLatin1String("date")));
    found.titles = std::move(*titles);
    found.release = Text(release.value(QLatin1String("id")));
    AddDetails(found, release, medium);
    return found;
  }
  return std::nullopt;
}

}  // namespace

MusicBrainzAnswer ParseMusicBrainz(QByteArrayView answer, const QString& discId, int trackCount) {
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(answer.data(), answer.size()), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return {AnswerFault::Malformed, {}};
  }
  const QJsonObject root = document.object();
  const QJsonValue releases = root.value(QLatin1String("releases"));
  if (!releases.isArray()) return {AnswerFault::Malformed, {}};
  // A disc object names its identity; a release list of similar discs has none.
  const QJsonValue id = root.value(QLatin1String("id"));
  // Presence alone decides: an id that is null or a number still counts as a disc object, reads as
  // an empty string and is refused below for any non-empty discId.
  const bool byIdentity = !id.isUndefined();
  if (byIdentity && id.toString() != discId) return {AnswerFault::OtherDisc, {}};

  MusicBrainzAnswer result;
  for (const QJsonValue& release : releases.toArray()) {
    // Counts the descriptions made, not the releases read, so releases without a fitting medium do
    // not use up the limit.
    if (static_cast<qsizetype>(result.descriptions.size()) >= kMaxReleases) break;
    if (std::optional<FoundDescription> found =
            DescriptionOf(release.toObject(), discId, trackCount, byIdentity)) {
      result.descriptions.push_back(std::move(*found));
    }
  }
  return result;
}

}  // namespace sorvo::lookup
