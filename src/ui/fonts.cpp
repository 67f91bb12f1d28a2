#include "ui/fonts.h"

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

QFont NamedFont(const QString& family, int pixelSize, bool bold) {
  RegisterFontSubstitutes();
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  if (family == QLatin1String("Courier New")) font.setStyleHint(QFont::TypeWriter);
  if (family == QLatin1String("Times New Roman")) font.setStyleHint(QFont::Serif);
  return font;
}

QFont DialogFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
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
