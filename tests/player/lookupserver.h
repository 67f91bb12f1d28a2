#pragma once
// The player's disc lookups asked of a local server that answers for the disc of the recorded
// answers, as the tests of the dialog's lookup and of the automatic one need it.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

#include "drives/virtualdrive.h"
#include "lookup/disclookup.h"
#include "lookup/recordedanswers.h"
#include "support/httpserver.h"

namespace sorvo::test {

// The disc of the recorded answers, as a virtual drive holds it.
inline drives::VirtualDisc RecordedDisc() {
  const lookup::LookupToc toc = RecordedDiscToc();
  const auto ms = [](std::int32_t sector) {
    return static_cast<std::uint32_t>(sector * 1000 / 75);
  };
  std::vector<std::uint32_t> lengths;
  for (std::size_t i = 0; i < toc.trackStarts.size(); ++i) {
    const std::int32_t end = i + 1 < toc.trackStarts.size() ? toc.trackStarts[i + 1] : toc.leadOut;
    lengths.push_back(ms(end) - ms(toc.trackStarts[i]));
  }
  return drives::VirtualDisc::Audio(lengths);
}

// Both services' addresses on the server, and the lookup module from the build.
inline void AskLookupsOf(const HttpServer& server) {
  lookup::SetLookupModuleFolder(QStringLiteral(SORVO_LOOKUP_MODULE_FOLDER));
  qputenv("SORVOCDPLAYER_CDDB_URL", (server.Url() + QStringLiteral("/cddb.cgi")).toUtf8());
  qputenv("SORVOCDPLAYER_MUSICBRAINZ_URL", server.Url().toUtf8());
}

inline void ForgetLookupServer() {
  qunsetenv("SORVOCDPLAYER_CDDB_URL");
  qunsetenv("SORVOCDPLAYER_MUSICBRAINZ_URL");
}

}  // namespace sorvo::test
