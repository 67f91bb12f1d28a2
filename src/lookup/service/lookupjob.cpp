#include "lookup/service/lookupjob.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include "lookup/cddbanswer.h"
#include "lookup/musicbrainzanswer.h"

namespace sorvo::lookup {
namespace {

// A CDDB entry is a few kilobytes; a MusicBrainz disc with its releases and recordings can be a
// few hundred.
constexpr qint64 kMaxCddbBytes = 256 * 1024;
constexpr qint64 kMaxMusicBrainzBytes = 4 * 1024 * 1024;
// Matches beyond these are not read: a chooser of more helps no one.
constexpr std::size_t kMaxCddbReads = 8;

const QByteArray kUserAgent =
    QByteArrayLiteral("SorvoCDPlayer/" SORVO_VERSION " ( " SORVO_LOOKUP_CONTACT " )");

QNetworkRequest Request(const QString& base, const QString& pathAndQuery) {
  QNetworkRequest request(QUrl(base + pathAndQuery, QUrl::StrictMode));
  request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
  return request;
}

// The CDDB command over HTTP: the words of the command and of the hello joined by "+". The hello
// names the program, not the user or the machine.
QNetworkRequest CddbRequest(const QString& base, const QString& command) {
  QString words = command;
  words.replace(u' ', u'+');
  return Request(
      base,
      QStringLiteral("?cmd=") + words +
          QStringLiteral("&hello=sorvocdplayer+localhost+SorvoCDPlayer+" SORVO_VERSION "&proto=6"));
}

LookupFault FaultOf(AnswerFault fault) {
  switch (fault) {
    case AnswerFault::Malformed:
      return LookupFault::Malformed;
    case AnswerFault::OtherDisc:
      return LookupFault::OtherDisc;
    case AnswerFault::ServiceError:
      return LookupFault::Service;
    case AnswerFault::None:
      break;
  }
  return LookupFault::None;
}

}  // namespace

LookupJob::LookupJob(QNetworkAccessManager& network, LookupOptions options, LookupToc toc,
                     std::function<int()> musicBrainzSlot, Done done)
    : network_(network),
      options_(std::move(options)),
      toc_(std::move(toc)),
      musicBrainzSlot_(std::move(musicBrainzSlot)),
      done_(std::move(done)) {}

void LookupJob::Start() {
  servicesRunning_ = 2;
  Fetch(network_,
        CddbRequest(options_.cddbUrl, QStringLiteral("cddb query ") + toc_.CddbQueryArguments()),
        {options_.requestLimitMs, kMaxCddbBytes, options_.longestRetryWaitMs}, this, nullptr,
        [this](const FetchOutcome& outcome) { CddbQueried(outcome); });

  // A disc MusicBrainz has no identity for is not asked about; the diagnostics say why.
  if (toc_.MusicBrainzId().isEmpty()) {
    musicBrainzNote_ = QStringLiteral("MusicBrainz is not asked: ") + toc_.MusicBrainzRefusal();
    return ServiceDone();
  }
  QNetworkRequest musicBrainz =
      Request(options_.musicBrainzUrl,
              QStringLiteral("/ws/2/discid/%1?toc=%2&inc=artist-credits+recordings&fmt=json")
                  .arg(toc_.MusicBrainzId(), QString(toc_.MusicBrainzToc()).replace(u' ', u'+')));
  musicBrainz.setRawHeader("Accept", "application/json");
  Fetch(network_, musicBrainz,
        {options_.requestLimitMs, kMaxMusicBrainzBytes, options_.longestRetryWaitMs}, this,
        musicBrainzSlot_, [this](const FetchOutcome& outcome) { MusicBrainzAnswered(outcome); });
}

void LookupJob::CddbQueried(const FetchOutcome& outcome) {
  if (outcome.fault != LookupFault::None) return Fail(Source::Cddb, outcome.fault, outcome.detail);
  if (outcome.status != 200) return Fail(Source::Cddb, LookupFault::Http, {}, outcome.status);
  CddbQueryAnswer answer = ParseCddbQuery(outcome.body);
  if (answer.fault != AnswerFault::None)
    return Fail(Source::Cddb, FaultOf(answer.fault), QString::fromUtf8(outcome.body.left(80)));
  cddbMatches_ = std::move(answer.matches);
  if (cddbMatches_.size() > kMaxCddbReads) cddbMatches_.resize(kMaxCddbReads);
  ReadNextCddbMatch();
}

void LookupJob::ReadNextCddbMatch() {
  if (nextMatch_ >= cddbMatches_.size()) return ServiceDone();
  const CddbMatch& match = cddbMatches_[nextMatch_++];
  Fetch(network_,
        CddbRequest(options_.cddbUrl,
                    QStringLiteral("cddb read %1 %2").arg(match.category, match.discId)),
        {options_.requestLimitMs, kMaxCddbBytes, options_.longestRetryWaitMs}, this, nullptr,
        [this, discId = match.discId](const FetchOutcome& outcome) {
          if (outcome.fault != LookupFault::None)
            return Fail(Source::Cddb, outcome.fault, outcome.detail);
          if (outcome.status != 200)
            return Fail(Source::Cddb, LookupFault::Http, {}, outcome.status);
          CddbReadAnswer answer = ParseCddbRead(outcome.body, discId, toc_.TrackCount());
          if (answer.description) {
            cddbFound_.push_back(std::move(*answer.description));
          } else {
            result_.failures.push_back({FaultOf(answer.fault), Source::Cddb, 0,
                                        QStringLiteral("the entry %1 is not usable").arg(discId)});
          }
          ReadNextCddbMatch();
        });
}

void LookupJob::MusicBrainzAnswered(const FetchOutcome& outcome) {
  if (outcome.fault != LookupFault::None)
    return Fail(Source::MusicBrainz, outcome.fault, outcome.detail);
  // An identity that is unknown and a table like no other: nothing found.
  if (outcome.status == 404) return ServiceDone();
  if (outcome.status != 200)
    return Fail(Source::MusicBrainz, LookupFault::Http, {}, outcome.status);
  MusicBrainzAnswer answer =
      ParseMusicBrainz(outcome.body, toc_.MusicBrainzId(), toc_.MusicBrainzTrackCount());
  if (answer.fault != AnswerFault::None)
    return Fail(Source::MusicBrainz, FaultOf(answer.fault),
                QString::fromUtf8(outcome.body.left(80)));
  musicBrainzFound_ = std::move(answer.descriptions);
  ServiceDone();
}

void LookupJob::Fail(Source source, LookupFault fault, QString detail, int status) {
  result_.failures.push_back({fault, source, status, std::move(detail)});
  ServiceDone();
}

void LookupJob::ServiceDone() {
  if (--servicesRunning_ > 0) return;
  if (!musicBrainzNote_.isEmpty())
    result_.failures.push_back({LookupFault::None, Source::MusicBrainz, 0, musicBrainzNote_});
  for (FoundDescription& found : cddbFound_) result_.found.push_back(std::move(found));
  for (FoundDescription& found : musicBrainzFound_) result_.found.push_back(std::move(found));
  done_(result_);
  deleteLater();
}

}  // namespace sorvo::lookup
