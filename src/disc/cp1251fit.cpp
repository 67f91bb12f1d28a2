#include "disc/cp1251fit.h"

#include <QList>
#include <set>
#include <string>

#include "platform/codepage.h"

namespace sorvo::disc {

namespace {

// The code points of all 256 bytes of Windows-1251.
const std::set<char32_t>& Cp1251CodePoints() {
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

bool HoldsInCp1251(char32_t codePoint) {
  return Cp1251CodePoints().contains(codePoint);
}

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

}  // namespace sorvo::disc
