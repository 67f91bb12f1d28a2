// The answers of a CDDB server: any bytes as a query answer and as an entry.
#include <QByteArrayView>
#include <QString>
#include <cstdint>

#include "lookup/cddbanswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView answer(data, static_cast<qsizetype>(size));
  (void)sorvo::lookup::ParseCddbQuery(answer);
  (void)sorvo::lookup::ParseCddbRead(answer, QStringLiteral("370fce16"), 22);
  (void)sorvo::lookup::ParseCddbRead(answer, QStringLiteral("370fce16"), 1);
  return 0;
}
