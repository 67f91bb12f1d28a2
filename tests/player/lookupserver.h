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

// Every service's address on the server, and the lookup module from the build.
inline void AskLookupsOf(const HttpServer& server) {
  lookup::SetLookupModuleFolder(QStringLiteral(SORVO_LOOKUP_MODULE_FOLDER));
  for (const lookup::LookupService* service : lookup::LookupServices())
    qputenv(service->UrlVariable().constData(), LocalServiceUrl(server, *service).toUtf8());
}

inline void ForgetLookupServer() {
  for (const lookup::LookupService* service : lookup::LookupServices())
    qunsetenv(service->UrlVariable().constData());
}

}  // namespace sorvo::test
