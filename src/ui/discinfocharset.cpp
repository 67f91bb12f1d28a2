/*
 * Filters text one character at a time, splitting it into what the code page holds and what it
 * refuses. The kept part replaces the input in place, and the refused part becomes a tip below the
 * parent widget if that is visible.
 */
#include "ui/discinfocharset.h"

#include <QApplication>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

#include "disc/cp1251fit.h"

namespace sorvo::ui {

QString RefusedCharactersTip(const QString& refused) {
  QStringList quoted;
  for (const char32_t point : refused.toUcs4()) {
    const QString one = QStringLiteral("«") + QString::fromUcs4(&point, 1) + QStringLiteral("»");
    // Repeats are dropped before counting, so "→→" still gets the singular wording.
    if (!quoted.contains(one)) quoted << one;
  }
  if (quoted.size() == 1) {
    return QStringLiteral("Символ %1 не входит в кодировку Windows-1251").arg(quoted.first());
  }
  return QStringLiteral("Символы %1 не входят в кодировку Windows-1251")
      .arg(quoted.join(QStringLiteral(", ")));
}

QValidator::State Cp1251Validator::validate(QString& input, int& pos) const {
  QString kept;
  kept.reserve(input.size());
  int newPos = pos;
  QString refused;
  for (qsizetype i = 0; i < input.size();) {
    // One character: a surrogate pair counts as one.
    const qsizetype width =
        input.at(i).isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate()
            ? 2
            : 1;
    const char32_t point = width == 2 ? QChar::surrogateToUcs4(input.at(i), input.at(i + 1))
                                      : char32_t{input.at(i).unicode()};
    if (disc::HoldsInCp1251(point)) {
      kept += input.mid(i, width);
    } else {
      refused += input.mid(i, width);
      // pos still indexes the unfiltered text, so the shift gathers in newPos. With a surrogate
      // pair at 1 and pos 2, min(2, 1) takes off only the half before the cursor, giving 1.
      if (i < pos) newPos -= static_cast<int>(std::min<qsizetype>(width, pos - i));
    }
    i += width;
  }
  if (!refused.isEmpty()) {
    input = kept;
    pos = newPos;
    QApplication::beep();
    // A beep alone leaves the user guessing why the character did not appear.
    if (auto* const edit = qobject_cast<QWidget*>(parent()); edit && edit->isVisible()) {
      QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                         RefusedCharactersTip(refused), edit);
    }
  }
  // Invalid would make a line edit drop the whole change, fitting characters included.
  return Acceptable;
}

}  // namespace sorvo::ui
