#pragma once
// One GET of the lookup service, on its thread: with a limit on the whole request's time, a cap
// on the answer's size and, when the server asks to slow down (503 or 429), one retry after the
// wait it asks for.
#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <functional>

#include "lookup/disclookup.h"

class QNetworkAccessManager;

namespace sorvo::lookup {

struct FetchLimits {
  int requestLimitMs = 10000;
  qint64 maxBytes = 0;
  int longestRetryWaitMs = 10000;
};

struct FetchOutcome {
  // Set when no HTTP answer came: the rest then means nothing.
  LookupFault fault = LookupFault::None;
  QString detail;
  int status = 0;
  QString reason;        // the status line's words
  QString location;      // where a redirect that was not followed points
  QString redirectedTo;  // where the redirects that were followed led
  QByteArray body;
};

// `done` runs once on `owner`'s thread, unless `owner` is destroyed first, which ends the
// request. `beforeEachTry` runs before the first try and the retry and says when to send (a
// delay in milliseconds), for a service that must be asked at a limited pace.
void Fetch(QNetworkAccessManager& network, const QNetworkRequest& request,
           const FetchLimits& limits, QObject* owner, std::function<int()> beforeEachTry,
           std::function<void(FetchOutcome)> done);

}  // namespace sorvo::lookup
