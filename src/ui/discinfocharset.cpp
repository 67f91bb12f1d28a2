/*
 * Keeps text within the characters of Windows-1251, judged by a set built from decoding each byte.
 * There are two ways: the validator drops what is refused, beeps and names it in a tip, while
 * FitCp1251 silently substitutes plain letters or a question mark. Text is taken by code points,
 * so a surrogate pair stands or falls whole.
 */
#include "ui/discinfocharset.h"

#include <QApplication>
#include <QStringList>
#include <QToolTip>
#include <QWidget>
#include <set>
#include <string>

#include "platform/codepage.h"

namespace sorvo::ui {

namespace {

// The code points of all 256 bytes of Windows-1251.
const std::set<char32_t>& Cp1251CodePoints() {
  // Built on the first call and kept, so later lookups cost no conversion.
  static const std::set<char32_t> points = [] {
    std::set<char32_t> result;
    for (int byte = 0; byte < 256; ++byte) {
      const std::string utf8 = platform::Cp1251ToUtf8(std::string(1, static_cast<char>(byte)));
      for (const char32_t point : QString::fromStdString(utf8).toUcs4()) result.insert(point);
    }
    return result;
  }();
  return points;
}

}  // namespace

// A character refused twice is quoted once, and the number of distinct ones picks the singular or
// plural wording.
QString RefusedCharactersTip(const QString& refused) {
  QStringList quoted;
  for (const char32_t point : refused.toUcs4()) {
    const QString one = QStringLiteral("«") + QString::fromUcs4(&point, 1) + QStringLiteral("»");
    if (!quoted.contains(one)) quoted << one;
  }
  if (quoted.size() == 1) {
    return QStringLiteral("Символ %1 не входит в кодировку Windows-1251").arg(quoted.first());
  }
  return QStringLiteral("Символы %1 не входят в кодировку Windows-1251")
      .arg(quoted.join(QStringLiteral(", ")));
}

bool HoldsInCp1251(char32_t codePoint) {
  return Cp1251CodePoints().contains(codePoint);
}

// A character that fits, such as й, stays whole even though it has a decomposition. é splits into
// e and an accent and gives e; ł has no decomposition and gives a question mark.
QString FitCp1251(const QString& text) {
  QString fitted;
  for (const char32_t point : text.toUcs4()) {
    if (HoldsInCp1251(point)) {
      fitted += QString::fromUcs4(&point, 1);
      continue;
    }
    // The compatibility decomposition without its combining marks: the plain letters.
    QString plain;
    bool fits = true;
    for (const char32_t part :
         QString::fromUcs4(&point, 1).normalized(QString::NormalizationForm_KD).toUcs4()) {
      if (QChar::category(part) == QChar::Mark_NonSpacing) continue;
      if (!HoldsInCp1251(part)) fits = false;
      plain += QString::fromUcs4(&part, 1);
    }
    fitted += fits && !plain.isEmpty() ? plain : QStringLiteral("?");
  }
  return fitted;
}

// The validator has no parent here, so no tip appears, but a refused character still beeps.
QString KeepCp1251(const QString& text) {
  int pos = 0;
  QString kept = text;
  Cp1251Validator().validate(kept, pos);
  return kept;
}

// Never returns Invalid, which would refuse the whole edit; it cuts the input instead and answers
// Acceptable.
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
    if (HoldsInCp1251(point)) {
      kept += input.mid(i, width);
    } else {
      refused += input.mid(i, width);
      // Only what is dropped before the cursor pulls it back: in aéb a cursor at 3 moves to 2, and
      // one at 1 stays.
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
  return Acceptable;
}

}  // namespace sorvo::ui
