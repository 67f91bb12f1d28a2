/*
 * Centres a window by its frame, title bar included, on the primary screen; without a screen it
 * stays put.
 */
#include "ui/centre.h"

#include <QGuiApplication>
#include <QScreen>

namespace sorvo::ui {

void CentreOnDesktop(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

}  // namespace sorvo::ui
