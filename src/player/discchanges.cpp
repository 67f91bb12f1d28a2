// Disc changes and drive switching: a later start's messages, the door, the re-read command, the
// periodic CD check and the drive box.
#include "player/mainf.h"

namespace sorvo::player {

void TMainF::WndProc(platform::UINT, platform::WPARAM, platform::LPARAM) {}
void TMainF::SwitchDrive(const QString&) {}
void TMainF::OpenDoor() {}
void TMainF::CloseDoor() {}
void TMainF::EjectExecute() {}
void TMainF::N6Click() {}
void TMainF::N21Click() {}
void TMainF::N5Click() {}
void TMainF::Timer4Timer() {}
void TMainF::cbxDrivesChange() {}

}  // namespace sorvo::player
