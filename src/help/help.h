#pragma once
// The program's help: the help file named by SetHelpFile (see helpfile.h for its format), shown
// as a topics window, a topic by number or a context pop-up by number. A request the file cannot
// serve (missing, unreadable or damaged file, unknown number) shows an error message that names
// the file and the fault, and opens no window.
#include <QPoint>

namespace sorvo::help {

// The topics window on its contents page: contents, search and the topic pane.
void ShowHelpContents();
// The topics window on one topic (1 the play list window, 5 the disc information dialog).
void ShowHelpTopic(int topic);
// The pop-up text of a help context, shown near `at` (screen coordinates).
void ShowHelpContext(int context, const QPoint& at);

}  // namespace sorvo::help
