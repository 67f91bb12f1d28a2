#pragma once
// The drive list's entries that were skipped at start are told to the user once, in one message
// box over the main window when it is on the screen: standard error alone goes unseen.
#include <QString>
#include <vector>

#include "drives/drivetable.h"

class QWidget;

namespace sorvo::player {

// The message that lists the entries, each with its reason; empty when there are none.
QString SkippedDrivesMessage(const std::vector<drives::SkippedDriveEntry>& skipped);

// Shows the message for the drive table's skipped entries, if any, once the window first appears
// on the screen, from the event loop: nothing waits for it before the window is there, and it
// comes once, however often the drives are looked at later. Call before the window is shown.
void TellSkippedDrivesOnceShown(QWidget& window);

}  // namespace sorvo::player
