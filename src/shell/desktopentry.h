#pragma once
// The desktop entry and icon that the shell buttons write for a copy of the player that runs
// from a folder of its own (a build folder or a portable copy), which has no installed menu entry.
// The entry is the installed one with this copy's full path in Exec and TryExec and its own icon
// file named by its full path.
#include <QByteArray>
#include <QString>

namespace sorvo::shell {

// The Exec line of a desktop entry that starts this program with the desktop's address for a
// disc: the path quoted as the desktop entry format asks, then %u, as a key's value.
QString DesktopExecLine(const QString& exePath);

// The text of the entry that starts exePath and shows the icon at iconPath.
QString OwnDesktopEntry(const QString& exePath, const QString& iconPath);
// The bytes of the program's icon (SVG).
QByteArray ProgramIconBytes();

}  // namespace sorvo::shell
