/*
 * Turns the raw bytes of CDDB answers into a status, a list of matching discs or a disc's
 * description. Both parsers split the answer into lines, take the three-digit code from the first
 * one and, for list or entry codes, the body up to the line holding a lone dot. A failure is
 * returned as an AnswerFault with an empty result, so a caller never gets half an answer. A read
 * entry must also prove to be for the requested disc before a description is built from it.
 */
#include "lookup/cddbanswer.h"

#include "disc/trackperformer.h"
#include "lookup/lookupservice.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <map>

namespace sorvo::lookup {
namespace {

// A value longer than any edit of the disc information dialog is cut here, so that a hostile
// entry of many continuation lines cannot grow one without bound.
constexpr qsizetype kMaxValueBytes = 1024;
// Track titles are numbered from 0, so TTITLE98 is the highest key accepted.
constexpr int kMaxTracks = 99;
constexpr int kMaxMatches = 100;

struct StatusLine {
  int code = 0;
  QByteArray rest;
};

// The lines of an answer, without their line ends.
QList<QByteArray> Lines(QByteArrayView answer) {
  QList<QByteArray> lines = QByteArray(answer.data(), answer.size()).split('\n');
  for (QByteArray& line : lines) {
    if (line.endsWith('\r')) line.chop(1);
  }
  return lines;
}

std::optional<StatusLine> ReadStatus(const QByteArray& line) {
  if (line.size() < 3) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    if (line[i] < '0' || line[i] > '9') return std::nullopt;
  }
  // A bare "200" passes, with an empty rest; "2000" does not.
  if (line.size() > 3 && line[3] != ' ') return std::nullopt;
  return StatusLine{line.left(3).toInt(), line.mid(4)};
}

// The lines between the status line and the terminating "."; none when the answer ends first,
// as a cut-off answer does.
std::optional<QList<QByteArray>> Body(const QList<QByteArray>& lines) {
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (lines[i] == ".") return lines.mid(1, i - 1);
  }
  return std::nullopt;
}

bool IsCategory(QByteArrayView word) {
  if (word.isEmpty() || word.size() > 32) return false;
  for (const char c : word) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool IsDiscId(QByteArrayView word) {
  if (word.size() != 8) return false;
  for (const char c : word) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!ok) return false;
  }
  return true;
}

// "<category> <identity> <title>"
std::optional<CddbMatch> ReadMatch(const QByteArray& line) {
  const qsizetype first = line.indexOf(' ');
  if (first < 0) return std::nullopt;
  const qsizetype second = line.indexOf(' ', first + 1);
  const QByteArray category = line.left(first);
  // A line may end after the identity, and the title is then empty. In "rock 940a640c Artist /
  // Album" the spaces stand at 4 and 13, so the identity is the 8 bytes from 5.
  const QByteArray id = line.mid(first + 1, second < 0 ? -1 : second - first - 1);
  if (!IsCategory(category) || !IsDiscId(id)) return std::nullopt;
  const QByteArray title = second < 0 ? QByteArray() : line.mid(second + 1).left(kMaxValueBytes);
  return CddbMatch{QString::fromLatin1(category), QString::fromLatin1(id).toLower(),
                   QString::fromUtf8(title).trimmed()};
}

// The escapes of entry values: \n, \t and \\. A line break has no place in a one-line edit.
QString Unescape(const QByteArray& raw) {
  // Works on bytes before decoding. This cannot damage a multi-byte character, since its UTF-8
  // bytes are all 0x80 or higher and never equal a backslash. A backslash at the very end is kept
  // as it is.
  QByteArray out;
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      const char next = raw[++i];
      out += next == 'n' || next == 't' ? ' ' : next;
    } else {
      out += raw[i];
    }
  }
  return QString::fromUtf8(out).simplified();
}

QString YearOf(const QString& text) {
  // Anything but exactly four digits yields an empty year, so "1997 remaster" is dropped whole.
  static const QRegularExpression kYear(QStringLiteral("^\\d{4}$"));
  return kYear.match(text).hasMatch() ? text : QString();
}

// Each track's length from the entry's comments, as xmcd writes them: "# Track frame offsets:"
// followed by one "#<tab><sector>" per track, and "# Disc length: <n> seconds". None when they
// are missing or do not fit a disc of trackCount tracks.
std::vector<std::uint32_t> LengthsFromComments(const QList<QByteArray>& body, int trackCount) {
  std::vector<qint64> offsets;
  qint64 discSeconds = -1;
  bool inOffsets = false;
  for (const QByteArray& line : body) {
    if (!line.startsWith('#')) continue;
    const QByteArray text = line.mid(1).trimmed();
    if (text.startsWith("Track frame offsets")) {
      inOffsets = true;
      continue;
    }
    bool number = false;
    const qint64 offset = text.toLongLong(&number);
    if (inOffsets && number) {
      offsets.push_back(offset);
      continue;
    }
    // An empty comment does not end the offset list, but any other text does, so numbers in later
    // comments are not taken for offsets.
    if (inOffsets && text.isEmpty()) continue;
    inOffsets = false;
    if (text.startsWith("Disc length:")) {
      bool ok = false;
      const qint64 seconds = text.mid(12).trimmed().split(' ').value(0).toLongLong(&ok);
      if (ok) discSeconds = seconds;
    }
  }
  // One offset too many or too few would shift lengths to the wrong tracks, so a mismatch gives up
  // all of them.
  if (static_cast<int>(offsets.size()) != trackCount || discSeconds <= 0) return {};
  // The disc's end, at 75 sectors a second, closes the last track. Offsets 150 and 15150 with a
  // length of 400 seconds add 30000, giving 15000 and 14850 sectors, or 200000 and 198000 ms.
  offsets.push_back(discSeconds * 75);
  std::vector<std::uint32_t> lengths;
  for (std::size_t i = 0; i + 1 < offsets.size(); ++i) {
    const qint64 sectors = offsets[i + 1] - offsets[i];
    // A track must be longer than nothing and at most 100 minutes, which also keeps the
    // milliseconds well within 32 bits. Offsets out of order fail here too.
    if (sectors <= 0 || sectors > 100LL * 60 * 75) return {};
    lengths.push_back(static_cast<std::uint32_t>(sectors * 1000 / 75));
  }
  return lengths;
}

}  // namespace

CddbStatus ReadCddbStatus(QByteArrayView answer) {
  const std::optional<StatusLine> status = ReadStatus(Lines(answer).value(0));
  if (!status) return {};
  return {status->code, QString::fromUtf8(status->rest.left(kMaxValueBytes)).simplified()};
}

CddbQueryAnswer ParseCddbQuery(QByteArrayView answer) {
  const QList<QByteArray> lines = Lines(answer);
  const std::optional<StatusLine> status = ReadStatus(lines.value(0));
  if (!status) return {AnswerFault::Malformed, {}};
  switch (status->code) {
    // A single match stands on the status line itself, without a body.
    case 200: {
      const std::optional<CddbMatch> match = ReadMatch(status->rest);
      if (!match) return {AnswerFault::Malformed, {}};
      return {AnswerFault::None, {*match}};
    }
    // No match is a proper answer, not a fault: the list is simply empty.
    case 202:
      return {};
    case 210:
    case 211: {
      const std::optional<QList<QByteArray>> body = Body(lines);
      if (!body) return {AnswerFault::Malformed, {}};
      CddbQueryAnswer result;
      for (const QByteArray& line : *body) {
        if (line.isEmpty()) continue;
        const std::optional<CddbMatch> match = ReadMatch(line);
        if (!match) return {AnswerFault::Malformed, {}};
        // Matches past the limit are dropped but still read, so a bad line after the hundredth
        // still makes the answer malformed.
        if (result.matches.size() < kMaxMatches) result.matches.push_back(*match);
      }
      // A list code with nothing listed contradicts itself, as 202 is the code for no match.
      if (result.matches.empty()) return {AnswerFault::Malformed, {}};
      return result;
    }
    default:
      return {AnswerFault::ServiceError, {}};
  }
}

CddbReadAnswer ParseCddbRead(QByteArrayView answer, const QString& discId, int trackCount) {
  const QList<QByteArray> lines = Lines(answer);
  const std::optional<StatusLine> status = ReadStatus(lines.value(0));
  if (!status) return {AnswerFault::Malformed, {}};
  if (status->code != 210) return {AnswerFault::ServiceError, {}};
  const std::optional<QList<QByteArray>> body = Body(lines);
  if (!body) return {AnswerFault::Malformed, {}};

  // A key may stand on several lines; their values join in order.
  std::map<QByteArray, QByteArray> values;
  // Ordered by track index, which the completeness check and the order of the titles below both
  // rely on.
  std::map<int, QByteArray> titles;
  for (const QByteArray& line : *body) {
    if (line.isEmpty() || line.startsWith('#')) continue;
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0) return {AnswerFault::Malformed, {}};
    const QByteArray key = line.left(equals).trimmed().toUpper();
    const QByteArray value = line.mid(equals + 1);
    QByteArray* target = nullptr;
    if (key.startsWith("TTITLE")) {
      bool ok = false;
      const int index = key.mid(6).toInt(&ok);
      if (!ok || index < 0 || index >= kMaxTracks) return {AnswerFault::Malformed, {}};
      target = &titles[index];
    } else if (key == "DISCID" || key == "DTITLE" || key == "DYEAR" || key == "DGENRE") {
      target = &values[key];
    } else {
      // Other keys are ignored, though their lines must still have passed the check for "=".
      continue;
    }
    // The limit covers the joined value, not each line: after 1000 bytes, a further line adds 24
    // at most.
    if (target->size() < kMaxValueBytes)
      target->append(value.left(kMaxValueBytes - target->size()));
  }

  const auto discIds = values.find("DISCID");
  if (discIds == values.end()) return {AnswerFault::Malformed, {}};
  bool ours = false;
  // One entry may serve several discs, with their identities separated by commas.
  for (const QByteArray& id : discIds->second.split(',')) {
    ours = ours || QString::fromLatin1(id.trimmed()).compare(discId, Qt::CaseInsensitive) == 0;
  }
  // The indexes are distinct and not negative, so the right count and the right highest index
  // together prove that no track is absent. For three tracks, TTITLE0, TTITLE1 and TTITLE3 have
  // the right count, but 3 is not 2.
  if (!ours || static_cast<int>(titles.size()) != trackCount || titles.empty() ||
      titles.rbegin()->first != trackCount - 1) {
    return {AnswerFault::OtherDisc, {}};
  }

  FoundDescription found;
  found.source = CddbService().Name();
  // "Artist / Album"; a title without the separator names both, as the format has it.
  const QString discTitle = Unescape(values["DTITLE"]);
  // The spaces are part of the separator, so "AC/DC / Live" splits into "AC/DC" and "Live".
  const qsizetype separator = discTitle.indexOf(QStringLiteral(" / "));
  found.artist = separator < 0 ? discTitle : discTitle.left(separator).trimmed();
  found.album = separator < 0 ? discTitle : discTitle.mid(separator + 3).trimmed();
  found.year = YearOf(Unescape(values["DYEAR"]));
  found.genre = Unescape(values["DGENRE"]);
  found.trackLengthsMs = LengthsFromComments(*body, trackCount);
  for (const auto& [index, raw] : titles) {
    // The check below reads found.artist, so the disc title has to be split before this loop.
    QString title = Unescape(raw);
    // A disc of various artists names each track's artist before " / ".
    if (const qsizetype slash = title.indexOf(QStringLiteral(" / "));
        slash > 0 && disc::IsVariousPerformer(found.artist)) {
      title =
          disc::TitleWithPerformer(title.left(slash), title.mid(slash + 3).trimmed(), found.artist);
    }
    found.titles.push_back(title);
  }
  return {AnswerFault::None, std::move(found)};
}

}  // namespace sorvo::lookup
