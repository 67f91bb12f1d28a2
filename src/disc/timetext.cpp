/*
 * Formats millisecond times as minutes and seconds, and row numbers with zero padding.
 */
#include "disc/timetext.h"

namespace sorvo::disc {

QString MsToText(std::uint32_t milliseconds) {
  std::uint32_t seconds = milliseconds / 1000;
  const std::uint32_t rest = milliseconds % 1000;
  // Rounding comes before the split into minutes, so 59600 gives 1:00, not 0:60.
  if (rest > 500 || (rest == 500 && seconds % 2 == 1)) ++seconds;
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString RowNumberText(int number) {
  return (number < 10 ? QStringLiteral("0") : QString()) + QString::number(number) +
         QStringLiteral(". ");
}

}  // namespace sorvo::disc
