// The Cover Art Archive: the front cover of a MusicBrainz release, as its 250-pixel thumbnail
// (the archive answers with a redirect to the picture).
#include <QRegularExpression>

#include "lookup/lookupservice.h"

namespace sorvo::lookup {
namespace {

class CoverArt final : public LookupService {
 public:
  QString Name() const override { return QStringLiteral("Cover Art Archive"); }
  QString Key() const override { return QStringLiteral("coverart"); }
  QString PublicUrl() const override { return QStringLiteral("https://coverartarchive.org"); }
  int SpacingMs() const override { return 1000; }
  // A thumbnail is some tens of kilobytes.
  qint64 MaxAnswerBytes() const override { return 2 * 1024 * 1024; }

  // Asked about releases only.
  std::vector<ServiceRequest> RequestsFor(const LookupToc&) const override { return {}; }

  std::vector<ServiceRequest> RequestsForRelease(const QString& release) const override {
    // A MusicBrainz identity, and nothing that could reach another path.
    static const QRegularExpression kIdentity(QStringLiteral("^[0-9A-Za-z-]{1,64}$"));
    if (!kIdentity.match(release).hasMatch()) return {};
    return {
        {QStringLiteral("/release/%1/front-250").arg(release), "image/jpeg, image/png", {}, true}};
  }

  // A release without a front cover.
  bool MeansNothingFound(int httpStatus) const override { return httpStatus == 404; }

  ServiceStep Read(const ServiceRequest&, const QByteArray& body, const LookupToc&) const override {
    ServiceStep step;
    step.picture = body;  // checked and decoded, under limits, where it is kept
    return step;
  }
};

}  // namespace

const LookupService& CoverArtService() {
  static const CoverArt service;
  return service;
}

}  // namespace sorvo::lookup
