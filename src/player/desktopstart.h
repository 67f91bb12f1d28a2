#pragma once
// A start by the desktop for an audio CD passes the disc's address (cdda://sr0/) or its device
// (/dev/sr0). The player takes it as "/DRIVE X:\" for the drive that device belongs to, so that
// it reaches that drive as a /DRIVE start does.
#include <QStringList>

namespace sorvo::player {

// The command line with such an address or device, given alone or after "/DRIVE", replaced by
// "/DRIVE" and the drive's root; any other command line, and a device that is no drive of ours,
// comes back unchanged. devFolder is where the devices named by a cdda:// address lie.
QStringList DesktopStartArguments(const QStringList& arguments,
                                  const QString& devFolder = QStringLiteral("/dev"));

}  // namespace sorvo::player
