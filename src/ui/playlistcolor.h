#pragma once
// Colours as the settings store them: a 32-bit value 0x00BBGGRR, or, with the top bit set, a
// system colour whose index is in the low byte (8 the window text, 5 the window, 13 and 14 the
// highlight and its text, ...), taken from the palette of the moment.
#include <QColor>
#include <QPalette>
#include <cstdint>

namespace sorvo::ui {

QColor ColorFromValue(std::uint32_t value, const QPalette& palette);

}  // namespace sorvo::ui
