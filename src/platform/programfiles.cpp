/*
 * Works out where the program's files lie from the folder of its executable, trying the place
 * beside it before the installed one. The overloads without a folder pass ExecutableFolder() to
 * those that take one.
 */
#include "platform/programfiles.h"

#include <QDir>
#include <QFileInfo>

#include "platform/application.h"

namespace sorvo::platform {

QString InstalledDataFolder(const QString& programFolder) {
  // cleanPath folds the "..", so "/usr/bin" gives "/usr/share/sorvocdplayer".
  return QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral("../share/sorvocdplayer")));
}

QString WindowModuleBeside(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral(SORVO_WINDOW_MODULE));
}

QString InstalledWindowModule(const QString& programFolder) {
  return QDir::cleanPath(
      QDir(programFolder)
          .filePath(QStringLiteral(SORVO_INSTALLED_MODULE_FOLDER "/" SORVO_WINDOW_MODULE)));
}

bool IsInstalledProgram(const QString& programFolder) {
  // With both modules present, the one beside the executable decides: not installed.
  return !QFileInfo::exists(WindowModuleBeside(programFolder)) &&
         QFileInfo::exists(InstalledWindowModule(programFolder));
}

bool IsInstalledProgram() {
  return IsInstalledProgram(ExecutableFolder());
}

QString ProgramFile(const QString& name, const QString& programFolder) {
  const QString beside = QDir(programFolder).filePath(name);
  // isFile() keeps a folder of that name from counting as the file.
  if (QFileInfo(beside).isFile()) return beside;
  const QString installed = QDir(InstalledDataFolder(programFolder)).filePath(name);
  return QFileInfo(installed).isFile() ? installed : beside;
}

QString ProgramFile(const QString& name) {
  return ProgramFile(name, ExecutableFolder());
}

}  // namespace sorvo::platform
