// Where the catalogue lies. A program run from a folder of its own keeps its catalogue beside
// the executable; an installed one keeps it in the user's data folder, still reading a file left
// beside the executable, or shipped with it, until the user has one.
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "disc/cditems.h"
#include "platform/application.h"
#include "platform/programfiles.h"

namespace sorvo::disc {

namespace {

std::optional<CatalogueLocation>& ChosenLocation() {
  static std::optional<CatalogueLocation> location;
  return location;
}

QString UserDataFolder() {
  // A relative XDG_DATA_HOME is to be ignored, as if it were not set.
  const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  const QString base = !dataHome.isEmpty() && QDir::isAbsolutePath(dataHome)
                           ? dataHome
                           : QDir::home().filePath(QStringLiteral(".local/share"));
  return QDir(base).filePath(QStringLiteral("sorvocdplayer/catalogue"));
}

CatalogueLocation CurrentLocation() {
  if (ChosenLocation()) return *ChosenLocation();
  const QString programFolder = platform::ExecutableFolder();
  return ChooseCatalogueLocation(programFolder, IsWritableFolder(programFolder),
                                 platform::IsInstalledProgram(programFolder));
}

}  // namespace

CatalogueLocation ChooseCatalogueLocation(const QString& programFolder, bool programFolderWritable,
                                          bool installed) {
  if (installed) {
    return {UserDataFolder(), {programFolder, platform::InstalledDataFolder(programFolder)}};
  }
  if (programFolderWritable) return {programFolder, {}};
  return {UserDataFolder(), {programFolder}};
}

bool IsWritableFolder(const QString& folder) {
  const QFileInfo info(folder);
  return info.isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

void TCD::SetCatalogueFolder(const QString& folder) {
  SetCatalogueLocation({folder, {}});
}

void TCD::SetCatalogueLocation(const CatalogueLocation& location) {
  if (location.folder.isEmpty()) {
    ChosenLocation().reset();
  } else {
    ChosenLocation() = location;
  }
}

CatalogueLocation TCD::CatalogueLocationInUse() {
  return CurrentLocation();
}

QString TCD::CatalogueFolder() {
  return CurrentLocation().folder;
}

QString TCD::CatalogueFileName() const {
  return QDir(CatalogueFolder()).filePath(CatalogueFileNameFor(Ident));
}

QString TCD::CatalogueReadFileName() const {
  const CatalogueLocation location = CurrentLocation();
  const QString name = CatalogueFileNameFor(Ident);
  const QString own = QDir(location.folder).filePath(name);
  if (QFileInfo(own).isFile()) return own;
  for (const QString& fallback : location.fallbackFolders) {
    const QString older = QDir(fallback).filePath(name);
    if (QFileInfo(older).isFile()) return older;
  }
  return own;
}

}  // namespace sorvo::disc
