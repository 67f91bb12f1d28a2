/*
 * Sends one GET and sorts its end into a FetchOutcome: an answer with its status, or a fault.
 * Fetch packs its arguments into one shared Attempt; Send asks the pace how long to hold it,
 * SendNow issues it under the time and size limits, and Finish judges the finished reply. Finish
 * calls `done`, or after a first 503 or 429 goes back to Send. Replies and waiting timers hang on
 * `owner`, so its destruction drops the attempt without a call to `done`.
 */
#include "lookup/service/fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <memory>

namespace sorvo::lookup {
namespace {

// What a server asks for in Retry-After: whole seconds; a date or nothing means one second.
int RetryWaitMs(const QNetworkReply& reply) {
  bool ok = false;
  const int seconds = reply.rawHeader("Retry-After").trimmed().toInt(&ok);
  if (!ok || seconds < 0) return 1000;
  // Capped before the multiplication: 4000 seconds give 3600000 ms, and a huge number cannot
  // overflow the int.
  return seconds > 3600 ? 3600 * 1000 : seconds * 1000;
}

LookupFault FaultOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
      return LookupFault::Proxy;
    case QNetworkReply::TimeoutError:
      return LookupFault::Timeout;
    case QNetworkReply::RemoteHostClosedError:
      return LookupFault::Closed;
    default:
      return LookupFault::Connection;
  }
}

// An error that Qt gives beside an HTTP status when the connection failed after the status
// line came, or the body's packing is damaged: what came is not the whole answer. The errors of
// HTTP error statuses themselves (content and server errors, a 400's invalid operation) are not.
bool IsBrokenBody(QNetworkReply::NetworkError error) {
  // A redirect that was not followed comes with its own status, and is told as such.
  if (error == QNetworkReply::InsecureRedirectError ||
      error == QNetworkReply::TooManyRedirectsError)
    return false;
  // Qt numbers its network errors from 1 to 99 and the proxy errors from 101, so the range takes a
  // closed connection (2) and leaves a 404's error (203) out. The two redirect errors lie inside
  // it and must be sorted out first.
  return (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError) ||
         error == QNetworkReply::ProtocolFailure;
}

struct Attempt {
  QNetworkAccessManager& network;
  QNetworkRequest request;
  FetchLimits limits;
  QObject* owner;
  std::function<int()> beforeEachTry;
  std::function<void(FetchOutcome)> done;
  // Set at the first retry and never cleared, so a second 503 or 429 ends the attempt.
  bool retried = false;
};

void Send(const std::shared_ptr<Attempt>& attempt);

// The two flags are looked at before the reply's own error, since an abort by a limit leaves just
// a cancelled operation there.
void Finish(const std::shared_ptr<Attempt>& attempt, QNetworkReply* reply, bool timedOut,
            bool tooLarge) {
  FetchOutcome outcome;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (timedOut) {
    outcome.fault = LookupFault::Timeout;
    outcome.detail =
        QStringLiteral("no whole answer within %1 ms").arg(attempt->limits.requestLimitMs);
  } else if (tooLarge || reply->bytesAvailable() > attempt->limits.maxBytes) {
    outcome.fault = LookupFault::TooLarge;
    outcome.detail =
        QStringLiteral("the answer is larger than %1 bytes").arg(attempt->limits.maxBytes);
  } else if (!status.isValid()) {
    outcome.fault = FaultOf(reply->error());
    outcome.detail = reply->errorString();
  } else {
    outcome.status = status.toInt();
    if (IsBrokenBody(reply->error())) {
      outcome.fault = LookupFault::Cut;
      outcome.detail = QStringLiteral("the answer (HTTP %1) is not whole: %2")
                           .arg(outcome.status)
                           .arg(reply->errorString());
    } else if (outcome.status == 503 || outcome.status == 429) {
      const int wait = RetryWaitMs(*reply);
      // With a limit of 10000 ms, a Retry-After of 5 is waited for once; one of 30 ends as
      // SlowDown at once.
      if (!attempt->retried && wait <= attempt->limits.longestRetryWaitMs) {
        attempt->retried = true;
        QTimer::singleShot(wait, attempt->owner, [attempt] { Send(attempt); });
        return;
      }
      outcome.fault = LookupFault::SlowDown;
      outcome.detail = QStringLiteral("HTTP %1, asked to wait %2 ms").arg(outcome.status).arg(wait);
    } else {
      // Any other status is no fault here, a 404 included: the caller judges it.
      outcome.body = reply->readAll();
      outcome.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
      outcome.location = reply->header(QNetworkRequest::LocationHeader).toUrl().toString();
      if (reply->url() != attempt->request.url()) outcome.redirectedTo = reply->url().toString();
      // Qt unpacks a gzip or deflate body itself, and a damaged one comes out empty.
      const QByteArray packing = reply->rawHeader("Content-Encoding").trimmed();
      if (outcome.body.isEmpty() && !packing.isEmpty() && packing != "identity") {
        outcome.fault = LookupFault::Cut;
        outcome.detail = QStringLiteral(
                             "the answer (HTTP %1) is not whole: its %2 packing "
                             "cannot be unpacked")
                             .arg(outcome.status)
                             .arg(QString::fromLatin1(packing.left(20)));
      }
    }
  }
  attempt->done(std::move(outcome));
}

void SendNow(const std::shared_ptr<Attempt>& attempt) {
  QNetworkReply* reply = attempt->network.get(attempt->request);
  // The reply goes with the lookup: an abandoned lookup ends its requests.
  reply->setParent(attempt->owner);
  // 0 means no bound: nothing is read before the end, so a full buffer would stall the download.
  reply->setReadBufferSize(0);
  // A child of the reply, so each try has its own full time limit, without the waits before it.
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  auto timedOut = std::make_shared<bool>(false);
  auto tooLarge = std::make_shared<bool>(false);
  QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
    *timedOut = true;
    // Emits finished, and so runs Finish; the flag has to be set by then.
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply, tooLarge, attempt](qint64 received, qint64 total) {
                     // The total is -1 while unknown; a known one over the cap ends the download
                     // before the body has come.
                     if (received > attempt->limits.maxBytes || total > attempt->limits.maxBytes) {
                       *tooLarge = true;
                       reply->abort();
                     }
                   });
  QObject::connect(reply, &QNetworkReply::finished, reply, [attempt, reply, timedOut, tooLarge] {
    // Deferred, because the reply is still emitting the signal and Finish reads it next.
    reply->deleteLater();
    Finish(attempt, reply, *timedOut, *tooLarge);
  });
  timer->start(attempt->limits.requestLimitMs);
}

void Send(const std::shared_ptr<Attempt>& attempt) {
  // Asked again for the retry, after the server's wait is over.
  const int delay = attempt->beforeEachTry ? attempt->beforeEachTry() : 0;
  if (delay <= 0) {
    SendNow(attempt);
  } else {
    QTimer::singleShot(delay, attempt->owner, [attempt] { SendNow(attempt); });
  }
}

}  // namespace

void Fetch(QNetworkAccessManager& network, const QNetworkRequest& request,
           const FetchLimits& limits, QObject* owner, std::function<int()> beforeEachTry,
           std::function<void(FetchOutcome)> done) {
  Send(std::make_shared<Attempt>(
      Attempt{network, request, limits, owner, std::move(beforeEachTry), std::move(done)}));
}

}  // namespace sorvo::lookup
