#pragma once
// The files that come with the program (its help file, the demo disc): beside the executable in
// a build folder, or in <prefix>/share/sorvocdplayer when the program is installed in
// <prefix>/bin.
#include <QString>

namespace sorvo::platform {

// The shared-files folder of a program whose executable lies in programFolder.
QString InstalledDataFolder(const QString& programFolder);

// Whether the program whose executable lies in programFolder is an installed one: its window
// program lies in <prefix>/<libdir>/sorvocdplayer, not beside the executable as in a build folder
// or a portable copy.
bool IsInstalledProgram(const QString& programFolder);
bool IsInstalledProgram();
// Where the window program of a program in programFolder lies in a build folder, and installed.
QString WindowModuleBeside(const QString& programFolder);
QString InstalledWindowModule(const QString& programFolder);

// The file of that name beside the executable, else in the installed shared-files folder; the
// path beside the executable when neither holds it (so that a message about a missing file
// names the place a build puts it).
QString ProgramFile(const QString& name, const QString& programFolder);
QString ProgramFile(const QString& name);

}  // namespace sorvo::platform
