#pragma once
// A lookup of one disc in every online service of the list (lookup/lookupservice.h) at once. The
// service itself (Qt Network, its thread) lives in a module that is loaded on the first lookup, so
// that a player that never looks a disc up never loads the network libraries.
#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "lookup/founddescription.h"
#include "lookup/lookuptoc.h"

namespace sorvo::lookup {

// Why a lookup found nothing, beside plainly finding no description.
enum class LookupFault {
  None,
  Connection,  // no network, host not found, connection refused
  Closed,      // the server closed or reset the connection before it answered
  Cut,         // an answer that ended before its whole body came, or whose packing is damaged
  Timeout,     // no whole answer within the time allowed for one request
  Proxy,       // the system's proxy refused or failed
  Http,        // an HTTP error status
  SlowDown,    // the service asked to wait, and asked again after the wait
  Malformed,   // an answer not in the service's format
  TooLarge,    // an answer beyond the size a description can need
  OtherDisc,   // a description of another disc
  Service,     // the service's own error status in a well-formed answer
};

struct LookupFailure {
  LookupFault fault = LookupFault::None;
  QString source;  // the service's name
  int httpStatus = 0;
  QString detail;   // for the diagnostics: what went wrong, in English, with the service's name
  QString message;  // the user's line when the service said in its own words what went wrong
};

// What a lookup asks about: a disc by its table of contents, or a release that was found for it
// (for its cover).
struct LookupSubject {
  LookupSubject(LookupToc disc = {}) : toc(std::move(disc)) {}  // NOLINT: a disc is a subject
  static LookupSubject Release(QString id) {
    LookupSubject subject;
    subject.release = std::move(id);
    return subject;
  }

  LookupToc toc;
  QString release;  // a MusicBrainz release identity
};

struct LookupResult {
  // Every description found, in the order of the list of services.
  std::vector<FoundDescription> found;
  // A picture found (the bytes as they came: not yet checked, nor decoded).
  QByteArray picture;
  // The services that failed; a lookup that found something may still list one.
  std::vector<LookupFailure> failures;
};

// Where one service is asked and how often.
struct ServiceOptions {
  QString url;
  // The least time between two of its requests, for all lookups of the program.
  int spacingMs = 0;
};

struct LookupOptions {
  // By the service's key; a service missing here is asked at its public address and pace.
  std::map<QString, ServiceOptions> services;
  int requestLimitMs = 10000;
  // The longest wait asked by a "slow down" answer that is waited for before the one retry.
  int longestRetryWaitMs = 10000;
};

// Each service at its public address, or at the one its variable names
// (SORVOCDPLAYER_CDDB_URL, SORVOCDPLAYER_MUSICBRAINZ_URL, ...).
LookupOptions DefaultLookupOptions();

class DiscLookup {
 public:
  using Done = std::function<void(const LookupResult&)>;

  virtual ~DiscLookup() = default;
  // Looks the disc up in every service on the service's own thread; `done` runs once, on the
  // thread that started the lookup (which must run an event loop), unless the lookup is
  // abandoned first. Starting a lookup abandons the one running.
  virtual void Start(const LookupSubject& subject, Done done) = 0;
  // After this, a late answer changes nothing: `done` is not called.
  virtual void Abandon() = 0;
  virtual bool Running() const = 0;
};

// A new lookup, loading the service's module on the first call; null with the reason in `error`
// (English, for the diagnostics) when the module cannot be loaded.
std::unique_ptr<DiscLookup> NewDiscLookup(const LookupOptions& options, QString& error);

// The folder the module is looked for in: by default the one of the window program's module.
void SetLookupModuleFolder(const QString& folder);

// The user's one line for the result of a lookup that found nothing.
QString NothingFoundMessage(const LookupResult& result);

// Whether what was found may be taken without asking the user: one description, of this disc.
bool TakesItself(const LookupResult& result);

}  // namespace sorvo::lookup
