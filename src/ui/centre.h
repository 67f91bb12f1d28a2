#pragma once
// Placing a window on the screen.
#include <QWidget>

namespace sorvo::ui {

// Moves a shown window so that its frame stands in the middle of the desktop's free area.
void CentreOnDesktop(QWidget& window);

}  // namespace sorvo::ui
