#pragma once
// AutoPlay on the desktop: what the three shell buttons of the preferences also do there.
// Register makes sure a desktop entry for this executable exists in the user's applications
// folder; make default sets it as the user's default for audio CDs (x-content/audio-cdda) in
// mimeapps.list, keeping the previous default for undo; undo puts that default back. mimeapps.list
// is edited as a desktop file: every other line and group stays as it was. Failures throw
// std::runtime_error naming the file, for the default error handler.
#include <QString>

namespace sorvo::shell {

inline const QString kDesktopEntryName = QStringLiteral("sorvocdplayer.desktop");
inline const QString kAudioCdType = QStringLiteral("x-content/audio-cdda");
// The group of mimeapps.list that keeps the previous default; desktop readers skip X- groups.
inline const QString kDesktopUndoGroup = QStringLiteral("X-SorvoCDPlayer Undo");

// $XDG_DATA_HOME/applications/sorvocdplayer.desktop (~/.local/share/... by default).
QString UserDesktopEntryPath();
// $XDG_CONFIG_HOME/mimeapps.list (~/.config/... by default).
QString UserMimeAppsPath();

// "Встроить в оболочку": writes the desktop entry that starts this executable (or exePath).
void RegisterOnDesktop();
void RegisterOnDesktop(const QString& exePath);
// "По умолчанию для AudioCD": our entry becomes the default for audio CDs. The previous default
// (none counts as empty) is kept unless it was ours already, so pressing twice keeps the first.
void MakeDesktopDefaultForAudioCD();
// "Вернуть исходное состояние": the kept default comes back (an empty one removes ours); the
// kept value stays, as the shell's backups do.
void RestoreDesktopDefault();

// For the buttons' states: whether the entry exists, and whether a previous default is kept.
bool DesktopEntryRegistered();
bool DesktopDefaultKept();

// The Exec line of a desktop entry that starts this program with the desktop's address for a
// disc: the path quoted as the desktop entry format asks, then %u.
QString DesktopExecLine(const QString& exePath);

}  // namespace sorvo::shell
