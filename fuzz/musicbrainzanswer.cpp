// The answers of the MusicBrainz web service: any bytes as the JSON of a disc lookup.
#include <QByteArrayView>
#include <QString>
#include <cstdint>

#include "lookup/musicbrainzanswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView answer(data, static_cast<qsizetype>(size));
  (void)sorvo::lookup::ParseMusicBrainz(answer, QStringLiteral("xUp1F2NkfP8s8jaeFn_Av3jNEI4-"), 22);
  (void)sorvo::lookup::ParseMusicBrainz(answer, QStringLiteral("xUp1F2NkfP8s8jaeFn_Av3jNEI4-"), 3);
  return 0;
}
