#pragma once
// The style's own pictures, read when first drawn. The style reads them from image files, and
// the first such reading loads every image format plugin of the machine: milliseconds at
// start-up for the arrows of a menu bar or tool bar too narrow for its items, which are seldom
// shown.
#include <QProxyStyle>

namespace sorvo::ui {

// A proxy of the application's default style whose standard icons are read when first drawn
// (or first asked for their sizes). Everything else is the default style's.
class DeferredIconStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// Makes the application's style a DeferredIconStyle; call it before the first window is built.
void UseDeferredStandardIcons();

}  // namespace sorvo::ui
