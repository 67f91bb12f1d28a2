/*
 * Turns what the desktop or a user passes at start into the "/DRIVE X:\" form, with the shared
 * drive table supplying the letter. A device is only looked up there, and when any step fails the
 * arguments come back as they were. An image is first recognised by ImageOfArguments, and only
 * ImageStartArguments then adds it to the table.
 */
#include "player/desktopstart.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include "drives/drivetable.h"
#include "handover/commandline.h"

namespace sorvo::player {

namespace {

// The device a desktop address or path names, or empty.
QString DeviceOf(const QString& argument, const QString& devFolder) {
  const QUrl url(argument);
  const QString scheme = url.scheme().toLower();
  if (scheme == QStringLiteral("cdda")) {
    // cdda://sr0/ names the device by its name; cdda:///dev/sr0 by its path.
    const QString host = url.host();
    if (!host.isEmpty()) return QDir(devFolder).filePath(host);
    const QString path = url.path();
    return path.startsWith(u'/') && path.size() > 1 ? QDir::cleanPath(path) : QString();
  }
  if (scheme == QStringLiteral("file")) return url.toLocalFile();
  // A bare path has no scheme and lands here; a relative name yields empty, so the caller leaves
  // the command line alone.
  return argument.startsWith(u'/') ? argument : QString();
}

}  // namespace

QStringList DesktopStartArguments(const QStringList& arguments, const QString& devFolder) {
  if (arguments.isEmpty()) return arguments;
  const bool alone = arguments.size() == 1;
  const bool afterDrive =
      arguments.size() >= 2 &&
      arguments[arguments.size() - 2].compare(QStringLiteral("/DRIVE"), Qt::CaseInsensitive) == 0;
  if (!alone && !afterDrive) return arguments;
  const QString device = DeviceOf(arguments.back(), devFolder);
  if (device.isEmpty()) return arguments;
  const char letter = drives::DriveTable::Instance().LetterOfDevice(device.toStdString());
  if (letter == 0) return arguments;
  // An existing "/DRIVE" is cut along with the device so that it is not doubled: {"-x", "/DRIVE",
  // "/dev/sr0"} keeps 3 - 2 = 1 argument, "-x".
  QStringList result = arguments.mid(0, arguments.size() - (alone ? 1 : 2));
  result << QStringLiteral("/DRIVE") << QString(QChar::fromLatin1(letter)) + QStringLiteral(":\\");
  return result;
}

std::optional<std::string> ImageOfArguments(const QStringList& arguments) {
  if (arguments.size() != 1) return std::nullopt;
  return handover::ImageArgument(QFile::encodeName(arguments.front()).toStdString(),
                                 QFile::encodeName(QDir::currentPath()).toStdString());
}

QStringList ImageStartArguments(const std::string& image, QString& error) {
  std::string reason;
  const char letter = drives::DriveTable::Instance().AddImage(image, reason);
  // Letter 0 means failure; error is written only then, alongside the empty list.
  if (letter == 0) {
    error = QStringLiteral("Не удалось открыть образ диска: ") + QString::fromStdString(reason);
    return {};
  }
  return {QStringLiteral("/DRIVE"), QString(QChar::fromLatin1(letter)) + QStringLiteral(":\\")};
}

}  // namespace sorvo::player
