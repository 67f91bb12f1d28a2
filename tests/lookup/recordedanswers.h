#pragma once
// Recorded answers of the two disc services, in their documented formats, all for one disc of
// 22 tracks (the table below), shared by the parser tests and the local server of the service
// tests.
#include <QByteArray>
#include <QFile>
#include <QString>

#include "lookup/lookupservice.h"
#include "lookup/lookuptoc.h"
#include "support/httpserver.h"

namespace sorvo::test {

inline QByteArray RecordedAnswer(const QString& name) {
  QFile file(QStringLiteral(SORVO_LOOKUP_ANSWERS "/") + name);
  if (!file.open(QIODevice::ReadOnly)) return QByteArrayLiteral("<missing recorded answer>");
  return file.readAll();
}

// The local server's answer with a recorded answer as its body.
inline HttpAnswer RecordedHttpAnswer(const char* name, int status = 200) {
  return {status, RecordedAnswer(QString::fromLatin1(name)), "text/plain; charset=utf-8", {}, 0,
          false};
}

// A service's address on the local server: the service's key as the first folder, so that one
// server answers for every service of the list.
inline QString LocalServiceUrl(const HttpServer& server, const lookup::LookupService& service) {
  return server.Url() + u'/' + service.Key();
}

inline bool IsRequestOf(const HttpRequest& request, const lookup::LookupService& service) {
  const QString path = request.url.path();
  const QString folder = u'/' + service.Key();
  return path == folder || path.startsWith(folder + u'/');
}

// Whether a request to the local server asks its CDDB part.
inline bool IsCddbRequest(const HttpRequest& request) {
  return IsRequestOf(request, lookup::CddbService());
}

inline lookup::LookupToc RecordedDiscToc() {
  return {{150,    9700,   25887,  39297,  53795,  63735,  77517,  94877,  107270, 123552, 135522,
           148422, 161197, 174790, 192022, 205545, 218010, 228700, 239590, 255470, 266932, 288750},
          303602};
}

inline const QString kRecordedCddbId = QStringLiteral("370fce16");
inline const QString kRecordedMusicBrainzId = QStringLiteral("xUp1F2NkfP8s8jaeFn_Av3jNEI4-");
inline constexpr int kRecordedTrackCount = 22;

}  // namespace sorvo::test
