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

namespace {

// Characters that Windows-1251 lacks and that no decomposition turns into its letters, with
// the letters that stand for them in plain writing, as the system's best fit writes them.
struct LookAlike {
  char32_t point;
  const char* letters;
};
constexpr LookAlike kLookAlikes[] = {
    {U'Ł', "L"},
    {U'ł', "l"},
    {U'ß', "ss"},
    {U'ẞ', "SS"},
    {U'Æ', "AE"},
    {U'æ', "ae"},
    {U'Œ', "OE"},
    {U'œ', "oe"},
    {U'Ø', "O"},
    {U'ø', "o"},
    {U'Đ', "D"},
    {U'đ', "d"},
    {U'Ð', "D"},
    {U'ð', "d"},
    {U'Þ', "Th"},
    {U'þ', "th"},
    {U'Ħ', "H"},
    {U'ħ', "h"},
    {U'Ŧ', "T"},
    {U'ŧ', "t"},
    {U'ı', "i"},
    {U'ĸ', "k"},
    {U'Ŋ', "N"},
    {U'ŋ', "n"},
    // The fraction slash of "½" taken apart, and the apostrophe of "ŉ".
    {U'\u2044', "/"},
    {U'\u02BC', "'"},
};

const char* LookAlikeOf(char32_t point) {
  for (const LookAlike& alike : kLookAlikes) {
    if (alike.point == point) return alike.letters;
  }
  return nullptr;
}

}  // namespace

QString FitCp1251(const QString& text) {
  QString fitted;
  for (const char32_t point : text.toUcs4()) {
    if (HoldsInCp1251(point)) {
      fitted += QString::fromUcs4(&point, 1);
      continue;
    }
    if (const char* letters = LookAlikeOf(point)) {
      fitted += QString::fromLatin1(letters);
      continue;
    }
    // The compatibility decomposition without its combining marks: the plain letters.
    QString plain;
    bool fits = true;
    for (const char32_t part :
         QString::fromUcs4(&point, 1).normalized(QString::NormalizationForm_KD).toUcs4()) {
      if (QChar::category(part) == QChar::Mark_NonSpacing) continue;
      if (HoldsInCp1251(part)) {
        plain += QString::fromUcs4(&part, 1);
      } else if (const char* letters = LookAlikeOf(part)) {
        plain += QString::fromLatin1(letters);
      } else {
        fits = false;
      }
    }
    fitted += fits && !plain.isEmpty() ? plain : QStringLiteral("?");
  }
  return fitted;
}

}  // namespace sorvo::disc
