#pragma once
// Keeps a fixed-size window in its normal state. Such a window offers no maximise, but some
// title bars show the button all the same (Qt's own title bar on Wayland) or a desktop may ask
// for it (a key of the window manager). A Wayland compositor then expects a surface of the
// maximised size, and one that keeps its fixed size is a protocol error that ends the program.
#include <QWidget>

namespace sorvo::ui {

// From now on a maximised or full-screen state of the window is undone at once: the window may
// take the size it is given for that moment, asks for its normal state again and becomes the
// fixed size it was once it has it back.
void KeepInNormalState(QWidget& window);

}  // namespace sorvo::ui
