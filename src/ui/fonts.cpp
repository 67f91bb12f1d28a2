#include "ui/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace sorvo::ui {

void RegisterFontSubstitutes() {
  static const bool registered = [] {
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        QStringList{QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                    QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(
        QStringLiteral("Times New Roman"),
        QStringList{QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                    QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(
        QStringLiteral("Courier New"),
        QStringList{QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                    QStringLiteral("DejaVu Sans Mono")});
    return true;
  }();
  (void)registered;
}

QString InstalledFamily(const QString& family) {
  RegisterFontSubstitutes();
  // The plain list of families: asking the database family by family would have fontconfig
  // match each name against its aliases, which costs as much as the search this spares.
  const QStringList installed = QFontDatabase::families();
  // The database's own spelling: the stand-ins are kept in lower case.
  const auto spelled = [&installed](const QString& name) -> QString {
    for (const QString& candidate : installed) {
      if (candidate.compare(name, Qt::CaseInsensitive) == 0) return candidate;
    }
    return {};
  };
  if (QString found = spelled(family); !found.isEmpty()) return found;
  const QStringList substitutes = QFont::substitutes(family);
  for (const QString& substitute : substitutes) {
    if (QString found = spelled(substitute); !found.isEmpty()) return found;
  }
  return family;
}

QFont NamedFont(const QString& family, int pixelSize, bool bold) {
  // Naming the face that stands in spares the font matcher its slow search for a family the
  // machine lacks, a search it repeats for every script of every text measured.
  QFont font(InstalledFamily(family));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  if (family == QLatin1String("Courier New")) font.setStyleHint(QFont::TypeWriter);
  if (family == QLatin1String("Times New Roman")) font.setStyleHint(QFont::Serif);
  return font;
}

QFont DialogFont() {
  QFont font(InstalledFamily(QStringLiteral("MS Sans Serif")));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

int FittingPixelSize(QFont font, const QString& text, int width, int pixelSize, int minimumSize) {
  int size = pixelSize;
  for (; size > minimumSize; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(text) <= width) break;
  }
  return size;
}

}  // namespace sorvo::ui
