/*
 * Fetches small cover pictures for a list of releases, one request at a time. Start shows covers
 * already fetched at once and queues the rest; AskNext sends the front of the queue, and Answered
 * removes it, records the outcome and calls AskNext again until the queue is empty. Outcomes go
 * into a store of covers and of releases known to have none, which Start consults so that they are
 * not asked for again. Trouble with the service itself ends the whole run.
 */
#include "lookup/releasethumbnails.h"

#include <algorithm>
#include <set>

#include "diag/diagnostics.h"
#include "lookup/covers.h"
#include "lookup/fetchedcovers.h"

namespace sorvo::lookup {
namespace {

void Note(diag::Severity severity, const QString& text) {
  diag::Report(severity, diag::Layer::Lookup, "release thumbnails: " + text.toStdString());
}

// Trouble of the service or the way to it, rather than of what it says about one release.
bool ServiceTrouble(LookupFault fault) {
  switch (fault) {
    case LookupFault::Connection:
    case LookupFault::Closed:
    case LookupFault::Timeout:
    case LookupFault::Proxy:
    case LookupFault::SlowDown:
    case LookupFault::Http:
      return true;
    default:
      return false;
  }
}

}  // namespace

ReleaseThumbnails::ReleaseThumbnails(LookupOptions options) : options_(std::move(options)) {}

// The callback given to lookup_ captures this, so a request still running is abandoned before the
// members are destroyed.
ReleaseThumbnails::~ReleaseThumbnails() {
  Stop();
}

// Replaces any earlier run. For covers already fetched, shown is called before Start returns, so
// the caller must be ready for it by then.
void ReleaseThumbnails::Start(const std::vector<QString>& releases, Shown shown) {
  Stop();
  shown_ = std::move(shown);
  std::set<QString> seen;
  for (const QString& release : releases) {
    if (release.isEmpty() || !seen.insert(release).second || KnownWithoutCover(release)) continue;
    if (const QByteArray fetched = FetchedCover(release); !fetched.isEmpty()) {
      QImage thumbnail;
      QString why;
      // A stored cover that does not decode is skipped without a note, and it is not requested
      // again either.
      if (DecodeCover(fetched, thumbnail, why)) shown_(release, thumbnail);
      continue;
    }
    if (std::find(queue_.begin(), queue_.end(), release) == queue_.end()) queue_.push_back(release);
  }
  if (queue_.empty()) return;
  // Made only when something must be asked, then kept for later runs. After a failure lookup_
  // stays null, so the next Start tries again.
  if (!lookup_) {
    QString error;
    lookup_ = NewDiscLookup(options_, error);
    if (!lookup_) {
      queue_.clear();
      return Note(diag::Severity::Error, error);
    }
  }
  AskNext();
}

void ReleaseThumbnails::Stop() {
  queue_.clear();
  if (lookup_) lookup_->Abandon();
}

void ReleaseThumbnails::AskNext() {
  if (queue_.empty()) return;
  // A copy, because Answered pops the queue's front while the callback still needs the name.
  const QString release = queue_.front();
  lookup_->Start(LookupSubject::Release(release),
                 [this, release](const LookupResult& result) { Answered(release, result); });
}

void ReleaseThumbnails::Answered(const QString& release, const LookupResult& result) {
  if (!queue_.empty()) queue_.pop_front();
  bool serviceFailed = false;
  bool answerFailed = false;
  for (const LookupFailure& failure : result.failures) {
    Note(diag::Severity::Warning, failure.detail);
    if (failure.fault == LookupFault::None) continue;
    (ServiceTrouble(failure.fault) ? serviceFailed : answerFailed) = true;
  }
  // A service in trouble is not asked again while the chooser is open, and says nothing of the
  // release.
  if (serviceFailed) return Stop();
  // Reached only when no fault was the service's: a Timeout beside a TooLarge has already stopped
  // the run above, with nothing remembered about the release.
  if (answerFailed) {
    // An answer cut off may come whole another time; one too large or in no format is refused
    // again.
    if (std::none_of(
            result.failures.begin(), result.failures.end(),
            [](const LookupFailure& failure) { return failure.fault == LookupFault::Cut; }))
      RememberNoCover(release);
    return AskNext();
  }
  if (result.picture.isEmpty()) {
    RememberNoCover(release);
  } else {
    QImage thumbnail;
    QString why;
    // Decoding comes before storing, so only a picture that can be shown is remembered as this
    // release's cover; one that cannot counts as no cover.
    if (DecodeCover(result.picture, thumbnail, why)) {
      RememberCover(release, result.picture);
      shown_(release, thumbnail);
    } else {
      RememberNoCover(release);
      Note(diag::Severity::Warning,
           QStringLiteral("the cover of release %1 is not shown: %2").arg(release, why));
    }
  }
  AskNext();
}

}  // namespace sorvo::lookup
