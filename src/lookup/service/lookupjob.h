#pragma once
// One lookup of one disc on the service's thread: the CDDB query and the reads of its matches,
// and the MusicBrainz disc lookup, side by side; the result once both are done.
#include <QObject>
#include <functional>

#include "lookup/disclookup.h"
#include "lookup/service/fetch.h"

class QNetworkAccessManager;

namespace sorvo::lookup {

class LookupJob final : public QObject {
 public:
  using Done = std::function<void(const LookupResult&)>;
  // `musicBrainzSlot` says how long to wait before the next MusicBrainz request and reserves
  // that moment for it; the service keeps one pace for all lookups.
  LookupJob(QNetworkAccessManager& network, LookupOptions options, LookupToc toc,
            std::function<int()> musicBrainzSlot, Done done);

  void Start();

 private:
  void CddbQueried(const FetchOutcome& outcome);
  void ReadNextCddbMatch();
  void MusicBrainzAnswered(const FetchOutcome& outcome);
  void Fail(Source source, LookupFault fault, QString detail, int status = 0);
  void ServiceDone();

  QNetworkAccessManager& network_;
  const LookupOptions options_;
  const LookupToc toc_;
  std::function<int()> musicBrainzSlot_;
  Done done_;
  std::vector<struct CddbMatch> cddbMatches_;
  std::size_t nextMatch_ = 0;
  std::vector<FoundDescription> cddbFound_;
  std::vector<FoundDescription> musicBrainzFound_;
  LookupResult result_;
  QString musicBrainzNote_;  // why MusicBrainz was not asked, if it was not
  int servicesRunning_ = 0;
};

}  // namespace sorvo::lookup
