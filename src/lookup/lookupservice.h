#pragma once
// The online services a disc is looked up in, each described once: its name, where it is, how it
// is asked about a disc, how its answers read and how often it may be asked. A lookup asks every
// service of the list side by side; adding a service is a class of its own and a row of the list.
#include <QByteArray>
#include <QString>
#include <vector>

#include "lookup/disclookup.h"

namespace sorvo::lookup {

// One GET of a service.
struct ServiceRequest {
  QString pathAndQuery;  // after the service's address
  QByteArray accept;     // the Accept header, or empty
  QString subject;       // what the answer is read for, handed back to Read
  bool exact = true;     // false when it asks about a similar disc, not this one
};

// What one answer of a service gives.
struct ServiceStep {
  std::vector<FoundDescription> found;
  QByteArray picture;
  // More requests of the same service, asked one after another.
  std::vector<ServiceRequest> next;
  // Why this answer gives nothing; the service's other requests go on.
  LookupFault fault = LookupFault::None;
  QString detail;   // English, for the diagnostics
  QString message;  // the user's line, when the service said what went wrong
};

class LookupService {
 public:
  virtual ~LookupService() = default;

  // As the user is shown it: "CDDB".
  virtual QString Name() const = 0;
  // A word of lower-case letters that names the service's variable, SORVOCDPLAYER_<KEY>_URL.
  virtual QString Key() const = 0;
  virtual QString PublicUrl() const = 0;
  // The least time between two of its requests that the service asks of each client.
  virtual int SpacingMs() const { return 0; }
  // The largest answer it can need to give.
  virtual qint64 MaxAnswerBytes() const = 0;

  // The first requests about a disc; none for a table the service cannot take.
  virtual std::vector<ServiceRequest> RequestsFor(const LookupToc& toc) const = 0;
  // The requests about a release found for the disc (another service's identity of it).
  virtual std::vector<ServiceRequest> RequestsForRelease(const QString& /*release*/) const {
    return {};
  }
  // Why the service is not asked about a valid table it has no requests for, for the notes.
  virtual QString RefusalFor(const LookupToc& /*toc*/) const { return {}; }
  // An HTTP status beside 204 that says plainly that the service knows no such disc.
  virtual bool MeansNothingFound(int /*httpStatus*/) const { return false; }
  // The answer with HTTP status 200 to one of its requests.
  virtual ServiceStep Read(const ServiceRequest& request, const QByteArray& body,
                           const LookupToc& toc) const = 0;

  QByteArray UrlVariable() const;
};

// Every service, in the order their descriptions are offered.
const std::vector<const LookupService*>& LookupServices();

// The services of the list.
const LookupService& CddbService();
const LookupService& MusicBrainzService();
const LookupService& CoverArtService();

// Text from outside as a description may hold it: no control characters (a NUL would cut a
// catalogue line, an escape sequence would reach a terminal), white space made single spaces.
QString CleanFetchedText(const QString& text);
void CleanFetchedTexts(FoundDescription& found);

// The first bytes of an answer for a note, control bytes shown as escapes.
QString AnswerExcerpt(const QByteArray& body);

}  // namespace sorvo::lookup
