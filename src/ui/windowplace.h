#pragma once
// Stored window places and sizes come from a settings store that a person may edit by hand: a
// typo there must not make a window larger than any screen (which the window system then has to
// paint) nor put it where no screen shows it.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace sorvo::ui {

// The place and size a window of at least `minimum` and at most `maximum` takes for a stored
// place and size: the size brought into that range and onto the screen the stored rectangle
// overlaps most (the first screen when it overlaps none), the place moved so that the window
// lies on that screen. Any stored numbers are allowed; `screens` are the screens' available
// areas, the primary one first.
QRect FitOntoScreens(QPoint place, QSize size, QSize minimum, QSize maximum,
                     const QList<QRect>& screens);

// Moves and resizes a top-level window to the stored place and size, fitted onto the screens
// that exist now.
void PlaceOnScreens(QWidget& window, QPoint place, QSize size);
// Moves a top-level window whose size is its own (the main window) to the stored place, fitted
// onto the screens with the size the window will have when shown.
void MoveOntoScreens(QWidget& window, QPoint place);

}  // namespace sorvo::ui
