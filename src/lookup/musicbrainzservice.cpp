// MusicBrainz's web service (version 2): one disc lookup by the disc's identity and its table of
// contents, which also finds releases of a like table when the identity is unknown.
#include "lookup/lookupservice.h"
#include "lookup/musicbrainzanswer.h"

namespace sorvo::lookup {
namespace {

class MusicBrainz final : public LookupService {
 public:
  QString Name() const override { return QStringLiteral("MusicBrainz"); }
  QString Key() const override { return QStringLiteral("musicbrainz"); }
  QString PublicUrl() const override { return QStringLiteral("https://musicbrainz.org"); }
  // It asks for at most one request a second from each client.
  int SpacingMs() const override { return 1000; }
  // A disc with its releases and recordings can be a few hundred kilobytes.
  qint64 MaxAnswerBytes() const override { return 4 * 1024 * 1024; }

  std::vector<ServiceRequest> RequestsFor(const LookupToc& toc) const override {
    // MusicBrainz names no disc past 90 minutes, nor one without audio.
    if (!toc.IsValid() || toc.MusicBrainzId().isEmpty()) return {};
    return {{QStringLiteral("/ws/2/discid/%1?toc=%2&inc=artist-credits+labels+recordings&fmt=json")
                 .arg(toc.MusicBrainzId(), QString(toc.MusicBrainzToc()).replace(u' ', u'+')),
             "application/json",
             {},
             true}};
  }

  QString RefusalFor(const LookupToc& toc) const override { return toc.MusicBrainzRefusal(); }

  // An identity that is unknown and a table like no other.
  bool MeansNothingFound(int httpStatus) const override { return httpStatus == 404; }

  ServiceStep Read(const ServiceRequest&, const QByteArray& body,
                   const LookupToc& toc) const override {
    MusicBrainzAnswer answer =
        ParseMusicBrainz(body, toc.MusicBrainzId(), toc.MusicBrainzTrackCount());
    ServiceStep step;
    switch (answer.fault) {
      case AnswerFault::None:
        step.found = std::move(answer.descriptions);
        break;
      case AnswerFault::OtherDisc:
        step.fault = LookupFault::OtherDisc;
        step.detail = QStringLiteral("MusicBrainz: the answer describes another disc");
        break;
      case AnswerFault::Malformed:
      case AnswerFault::ServiceError:
        step.fault = LookupFault::Malformed;
        step.detail = QStringLiteral("MusicBrainz: the answer is not a disc's JSON: \"%1\"")
                          .arg(AnswerExcerpt(body));
        break;
    }
    return step;
  }
};

}  // namespace

const LookupService& MusicBrainzService() {
  static const MusicBrainz service;
  return service;
}

}  // namespace sorvo::lookup
