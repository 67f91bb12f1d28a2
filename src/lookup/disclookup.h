#pragma once
// A lookup of one disc in the two online services (CDDB and MusicBrainz) at once. The service
// itself (Qt Network, its thread) lives in a module that is loaded on the first lookup, so that a
// player that never looks a disc up never loads the network libraries.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "lookup/founddescription.h"
#include "lookup/lookuptoc.h"

namespace sorvo::lookup {

// Why a lookup found nothing, beside plainly finding no description.
enum class LookupFault {
  None,
  Connection,  // no network, host not found, connection refused or cut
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
  Source source = Source::Cddb;
  int httpStatus = 0;
  QString detail;  // for the diagnostics: what went wrong, in English
};

struct LookupResult {
  // Every description found, those of CDDB first.
  std::vector<FoundDescription> found;
  // The services that failed; a lookup that found something may still list one.
  std::vector<LookupFailure> failures;
};

struct LookupOptions {
  QString cddbUrl;         // the CDDB server's HTTP interface (its cddb.cgi)
  QString musicBrainzUrl;  // the MusicBrainz server, without /ws/2
  int requestLimitMs = 10000;
  // MusicBrainz asks for at most one request a second from each client.
  int musicBrainzSpacingMs = 1000;
  // The longest wait asked by a "slow down" answer that is waited for before the one retry.
  int longestRetryWaitMs = 10000;
};

// The public servers, or those named by SORVOCDPLAYER_CDDB_URL and SORVOCDPLAYER_MUSICBRAINZ_URL.
LookupOptions DefaultLookupOptions();

class DiscLookup {
 public:
  using Done = std::function<void(const LookupResult&)>;

  virtual ~DiscLookup() = default;
  // Looks the disc up in both services on the service's own thread; `done` runs once, on the
  // thread that started the lookup (which must run an event loop), unless the lookup is
  // abandoned first. Starting a lookup abandons the one running.
  virtual void Start(const LookupToc& toc, Done done) = 0;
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

}  // namespace sorvo::lookup
