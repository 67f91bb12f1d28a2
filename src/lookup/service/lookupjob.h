#pragma once
// One lookup of one disc on the service's thread: every service of the list side by side, each
// with its requests one after another; the result once all are done.
#include <QObject>
#include <functional>

#include "lookup/disclookup.h"
#include "lookup/lookupservice.h"
#include "lookup/service/fetch.h"

class QNetworkAccessManager;

namespace sorvo::lookup {

class LookupJob final : public QObject {
 public:
  using Done = std::function<void(const LookupResult&)>;
  // Says how long to wait before the next request of the service with this key, keeping the
  // least time between two of them, and reserves that moment for it: the service keeps one pace
  // for all lookups.
  using Slot = std::function<int(const QString& key, int spacingMs)>;

  LookupJob(QNetworkAccessManager& network, LookupOptions options, LookupSubject subject, Slot slot,
            Done done);

  void Start();

 private:
  // One service's part of the lookup.
  struct Run {
    const LookupService* service;
    ServiceOptions options;
    std::vector<ServiceRequest> queue;
    std::vector<FoundDescription> found;
  };

  void AskNext(std::size_t run);
  void Answered(std::size_t run, const ServiceRequest& request, const FetchOutcome& outcome);
  void Fail(std::size_t run, LookupFault fault, QString detail, int status = 0,
            QString message = {});
  void RunDone();

  QNetworkAccessManager& network_;
  const LookupOptions options_;
  const LookupSubject subject_;
  const LookupToc& toc_ = subject_.toc;
  Slot slot_;
  Done done_;
  std::vector<Run> runs_;
  std::size_t runsLeft_ = 0;
  LookupResult result_;
};

}  // namespace sorvo::lookup
