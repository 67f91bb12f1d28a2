#pragma once
// AutoPlay on the desktop: what the three shell buttons of the preferences also do there.
// Register makes the desktop know an entry that starts this program for audio CDs: an installed
// program has its own menu entry, which is never rewritten or shadowed; a copy that runs from a
// folder of its own (a build folder, a portable copy) gets an entry and an icon of its own. Make
// default sets that entry as the user's default for audio CDs (x-content/audio-cdda) in
// mimeapps.list, keeping the previous default for undo. Undo takes back what the buttons added:
// the previous default returns, and the own entry, its icon and every line the buttons wrote go,
// while every other line of mimeapps.list stays byte for byte. Failures throw std::runtime_error
// naming the file, for the default error handler.
#include <QString>

namespace sorvo::shell {

// The installed program's menu entry.
inline const QString kDesktopEntryName = QStringLiteral("sorvocdplayer.desktop");
// The entry of a copy that runs from a folder of its own; another name, so that it never hides
// an installed entry.
inline const QString kOwnDesktopEntryName = QStringLiteral("sorvocdplayer-portable.desktop");
inline const QString kAudioCdType = QStringLiteral("x-content/audio-cdda");
// The group of mimeapps.list that keeps the previous default; desktop readers skip X- groups.
inline const QString kDesktopUndoGroup = QStringLiteral("X-SorvoCDPlayer Undo");

// $XDG_DATA_HOME/applications (~/.local/share/... by default).
QString UserApplicationsFolder();
// The own entry there, and its icon in $XDG_DATA_HOME/sorvocdplayer.
QString OwnDesktopEntryPath();
QString OwnDesktopIconPath();
// $XDG_CONFIG_HOME/mimeapps.list (~/.config/... by default).
QString UserMimeAppsPath();

// The installed menu entry of the program exePath, when exePath is an installed program whose
// entry lies in a folder the desktop reads; empty otherwise.
QString InstalledDesktopEntry(const QString& exePath);
// The name of the entry that stands for exePath on the desktop.
QString DesktopEntryNameFor(const QString& exePath);

// "Встроить в оболочку": writes the own entry and icon for this executable (or exePath), or for
// an installed program nothing; then brings the desktop's cache of entries up to date.
void RegisterOnDesktop();
void RegisterOnDesktop(const QString& exePath);
// "По умолчанию для AudioCD": the program's entry becomes the default for audio CDs (an own entry
// is written first when it is missing). The previous default (none counts as empty) is kept
// unless it was ours already, so pressing twice keeps the first.
void MakeDesktopDefaultForAudioCD();
void MakeDesktopDefaultForAudioCD(const QString& exePath);
// "Вернуть исходное состояние": the kept default comes back if ours is still the default, the
// lines the buttons added to mimeapps.list go (and the file, if they made it), and so do the own
// entry and its icon.
void UndoDesktopRegistration();

// Whether mimeapps.list keeps a previous default.
bool DesktopDefaultKept();

}  // namespace sorvo::shell
