#pragma once
// The fonts the windows ask for by name ("MS Sans Serif", "Times New Roman", "Courier New") and
// what stands in for them on a machine without them: the metric-compatible free faces first,
// then common faces of the same kind.
#include <QFont>
#include <QString>

namespace sorvo::ui {

// Registers the stand-ins once; later calls do nothing.
void RegisterFontSubstitutes();

// The family asked for where the machine has it, else its first stand-in that it has (either in
// the font database's spelling), else the family asked for (the font matcher then picks a face
// of its own).
QString InstalledFamily(const QString& family);

// A font of the family asked for, with this pixel height.
QFont NamedFont(const QString& family, int pixelSize, bool bold = false);

// The font of the small dialogs: "MS Sans Serif" at 11 pixels, lines 13 pixels high.
QFont DialogFont();

// The largest pixel height, at most pixelSize, at which `text` in this font fits `width`
// pixels; never below minimumSize.
int FittingPixelSize(QFont font, const QString& text, int width, int pixelSize,
                     int minimumSize = 8);

}  // namespace sorvo::ui
