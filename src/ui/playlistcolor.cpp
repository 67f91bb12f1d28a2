#include "ui/playlistcolor.h"

namespace sorvo::ui {

QColor ColorFromValue(std::uint32_t value, const QPalette& palette) {
  if ((value & 0xFF000000u) == 0) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
  }
  switch (value & 0xFF) {
    case 5:  // window
      return palette.color(QPalette::Base);
    case 13:  // highlight
      return palette.color(QPalette::Highlight);
    case 14:  // highlight text
      return palette.color(QPalette::HighlightedText);
    case 15:  // button face
    case 4:   // menu
      return palette.color(QPalette::Button);
    case 16:  // button shadow
      return palette.color(QPalette::Mid);
    case 17:  // grey text
      return palette.color(QPalette::Disabled, QPalette::Text);
    case 20:  // 3-D highlight
      return palette.color(QPalette::Light);
    case 22:  // 3-D light
      return palette.color(QPalette::Midlight);
    case 18:  // button text
    case 7:   // menu text
      return palette.color(QPalette::ButtonText);
    default:  // window text (8) and what has no counterpart here
      return palette.color(QPalette::Text);
  }
}

}  // namespace sorvo::ui
