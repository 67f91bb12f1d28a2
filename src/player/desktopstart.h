#pragma once
// A start by the desktop for an audio CD passes the disc's address (cdda://sr0/) or its device
// (/dev/sr0). The player takes it as "/DRIVE X:\" for the drive that device belongs to, so that
// it reaches that drive as a /DRIVE start does.
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace sorvo::player {

// The command line with such an address or device, given alone or after "/DRIVE", replaced by
// "/DRIVE" and the drive's root; any other command line, and a device that is no drive of ours,
// comes back unchanged. devFolder is where the devices named by a cdda:// address lie.
QStringList DesktopStartArguments(const QStringList& arguments,
                                  const QString& devFolder = QStringLiteral("/dev"));

// The disc image a lone argument names (a path or a file:// address of a .cue, .toc or .nrg
// file), as the full path to open; nullopt for any other command line.
std::optional<std::string> ImageOfArguments(const QStringList& arguments);

// A first start's command line with such an image: the image becomes a drive of its own and the
// command line "/DRIVE X:\" for it, so that it is made current and played; without a free
// letter, or when the image cannot serve, no command line, with the reason in Russian.
QStringList ImageStartArguments(const std::string& image, QString& error);

}  // namespace sorvo::player
