#pragma once
// The program's help: the help file named by SetHelpFile, shown as a topics window, a topic by
// number or a context pop-up by number.
#include <QPoint>

namespace sorvo::platform {

// The topics window: contents and search.
void ShowHelpContents();
// One topic by number (1 the play list window, 5 the disc information dialog).
void ShowHelpTopic(int topic);
// The pop-up text of a help context, shown near `at` (screen coordinates).
void ShowHelpContext(int context, const QPoint& at);

}  // namespace sorvo::platform
