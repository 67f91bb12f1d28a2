/*
 * Puts one disc or release to the listed services and gathers what they answer into one result.
 * Start makes a run for each service and asks its first request; each Fetch comes back to
 * Answered, which goes on with AskNext or ends the run through Fail. RunDone counts the finished
 * runs, and the last one merges the finds, calls `done_` and lets the job go. All of it runs on
 * one thread, so `runs_` and `result_` need no lock.
 */
#include "lookup/service/lookupjob.h"

#include <QNetworkAccessManager>
#include <QUrl>

namespace sorvo::lookup {
namespace {

const QByteArray kUserAgent =
    QByteArrayLiteral("SorvoCDPlayer/" SORVO_VERSION " ( " SORVO_LOOKUP_CONTACT " )");

QNetworkRequest Request(const QString& base, const ServiceRequest& asked) {
  // The base and the path are joined as they stand, and strict parsing makes a malformed address
  // invalid instead of mending it.
  QNetworkRequest request(QUrl(base + asked.pathAndQuery, QUrl::StrictMode));
  request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
  if (!asked.accept.isEmpty()) request.setRawHeader("Accept", asked.accept);
  return request;
}

// What an HTTP error status says, for the note.
QString HttpDetail(const FetchOutcome& outcome) {
  QString detail = QStringLiteral("HTTP %1").arg(outcome.status);
  if (!outcome.reason.isEmpty()) detail += u' ' + outcome.reason;
  if (!outcome.redirectedTo.isEmpty())
    detail += QStringLiteral(", after a redirect to %1").arg(outcome.redirectedTo);
  if (outcome.status >= 300 && outcome.status < 400) {
    detail += outcome.location.isEmpty()
                  ? QStringLiteral(", a redirect that names no address")
                  : QStringLiteral(
                        ", a redirect to %1 that is not followed (it is not as safe "
                        "as the address asked)")
                        .arg(outcome.location);
  }
  return detail;
}

}  // namespace

LookupJob::LookupJob(QNetworkAccessManager& network, LookupOptions options, LookupSubject subject,
                     Slot slot, Done done)
    : network_(network),
      options_(std::move(options)),
      subject_(std::move(subject)),
      slot_(std::move(slot)),
      done_(std::move(done)) {}

void LookupJob::Start() {
  for (const LookupService* service : LookupServices()) {
    // An entry in the options replaces the service's public address and its spacing together.
    const auto given = options_.services.find(service->Key());
    ServiceOptions options = given != options_.services.end()
                                 ? given->second
                                 : ServiceOptions{service->PublicUrl(), service->SpacingMs()};
    const bool aboutRelease = !subject_.release.isEmpty();
    std::vector<ServiceRequest> requests =
        aboutRelease ? service->RequestsForRelease(subject_.release) : service->RequestsFor(toc_);
    // A disc the service has no name for is not asked about; the diagnostics say why.
    if (requests.empty() && !aboutRelease) {
      if (const QString refusal = service->RefusalFor(toc_); !refusal.isEmpty()) {
        result_.failures.push_back({LookupFault::None,
                                    service->Name(),
                                    0,
                                    service->Name() + QStringLiteral(" is not asked: ") + refusal,
                                    {}});
      }
    }
    runs_.push_back({service, std::move(options), std::move(requests), {}});
  }
  // All runs are counted before the first is asked: a run with no requests ends inside AskNext,
  // and a count still growing could report the result too early. From here on `runs_` keeps its
  // size, so references into it hold.
  runsLeft_ = runs_.size();
  for (std::size_t run = 0; run < runs_.size(); ++run) AskNext(run);
}

void LookupJob::AskNext(std::size_t run) {
  Run& current = runs_[run];
  if (current.queue.empty()) return RunDone();
  ServiceRequest request = std::move(current.queue.front());
  current.queue.erase(current.queue.begin());
  std::function<int()> pace;
  if (current.options.spacingMs > 0) {
    pace = [this, key = current.service->Key(), spacing = current.options.spacingMs] {
      return slot_(key, spacing);
    };
  }
  const QNetworkRequest http = Request(current.options.url, request);
  // The job is the owner, so deleting it ends the request and the callbacks never touch a dead
  // job.
  Fetch(network_, http,
        {options_.requestLimitMs, current.service->MaxAnswerBytes(), options_.longestRetryWaitMs},
        this, std::move(pace),
        [this, run, request](const FetchOutcome& outcome) { Answered(run, request, outcome); });
}

void LookupJob::Answered(std::size_t run, const ServiceRequest& request,
                         const FetchOutcome& outcome) {
  Run& current = runs_[run];
  const LookupService& service = *current.service;
  if (outcome.fault != LookupFault::None) return Fail(run, outcome.fault, outcome.detail);
  // "No content" and the service's own "not found" plainly find nothing.
  if (outcome.status == 204 || service.MeansNothingFound(outcome.status)) return AskNext(run);
  if (outcome.status != 200)
    return Fail(run, LookupFault::Http, HttpDetail(outcome), outcome.status);
  if (outcome.body.isEmpty())
    return Fail(run, LookupFault::Malformed, QStringLiteral("an empty answer (HTTP 200)"));

  ServiceStep step = service.Read(request, outcome.body, toc_);
  // The first picture to arrive wins, whichever service sent it.
  if (!step.picture.isEmpty() && result_.picture.isEmpty())
    result_.picture = std::move(step.picture);
  for (FoundDescription& found : step.found) {
    CleanFetchedTexts(found);
    current.found.push_back(std::move(found));
  }
  // Unlike Fail, this notes the fault and lets the run go on with its remaining requests.
  if (step.fault != LookupFault::None) {
    result_.failures.push_back(
        {step.fault, service.Name(), 0, std::move(step.detail), std::move(step.message)});
  }
  // Follow-ups go to the back: with B waiting, an answer that brings C and D leaves B, C, D.
  for (ServiceRequest& next : step.next) current.queue.push_back(std::move(next));
  AskNext(run);
}

// Ends this run only; what it found before stays in its list and still reaches the result.
void LookupJob::Fail(std::size_t run, LookupFault fault, QString detail, int status,
                     QString message) {
  const LookupService& service = *runs_[run].service;
  result_.failures.push_back({fault, service.Name(), status,
                              service.Name() + QStringLiteral(": ") + detail, std::move(message)});
  // The service's requests that were still to come are not asked.
  runs_[run].queue.clear();
  RunDone();
}

void LookupJob::RunDone() {
  if (--runsLeft_ > 0) return;
  // Merged in the order of the service list, not of the answers, so a quick service does not move
  // ahead.
  for (Run& run : runs_) {
    for (FoundDescription& found : run.found) result_.found.push_back(std::move(found));
  }
  done_(result_);
  // Deferred, since the call may have come from Start's loop or a reply's signal, with the job
  // still in use.
  deleteLater();
}

}  // namespace sorvo::lookup
