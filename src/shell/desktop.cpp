#include "shell/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "platform/programfiles.h"
#include "shell/desktopcaches.h"
#include "shell/desktopentry.h"
#include "shell/desktopfile.h"

namespace sorvo::shell {

namespace {

const QString kDefaults = QStringLiteral("Default Applications");
const QString kEntryGroup = QStringLiteral("Desktop Entry");
// What the undo group notes besides the previous default: that the buttons made mimeapps.list,
// or its group of defaults, so that undo takes them away again.
const QString kCreatedFile = QStringLiteral("X-Created-File");
const QString kCreatedGroup = QStringLiteral("X-Created-Group");
const QString kTrue = QStringLiteral("true");
// Earlier versions wrote their entry under the installed entry's name with this description and
// no TryExec; such a file hides the installed entry.
const QString kEarlierEntryComment = QStringLiteral("Воспроизвести в SorvoCDPlayer");

// An XDG base folder: the variable's absolute path, else the default under the home folder.
QString BaseFolder(const char* variable, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  return !value.isEmpty() && QDir::isAbsolutePath(value) ? value : QDir::home().filePath(fallback);
}

QString UserDataFolder() {
  return BaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

// The folders whose applications/ the desktop reads: the user's, then the system's.
QStringList DesktopDataFolders() {
  QStringList folders{UserDataFolder()};
  QString system = qEnvironmentVariable("XDG_DATA_DIRS");
  if (system.isEmpty()) system = QStringLiteral("/usr/local/share:/usr/share");
  for (const QString& folder : system.split(u':', Qt::SkipEmptyParts)) {
    if (QDir::isAbsolutePath(folder)) folders << folder;
  }
  return folders;
}

QString SameFolder(const QString& folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

bool IsOurs(const QString& defaultValue) {
  for (const QString& name : {kDesktopEntryName, kOwnDesktopEntryName}) {
    if (defaultValue == name || defaultValue == name + u';') return true;
  }
  return false;
}

// Removes an entry that earlier versions of the buttons wrote in the user's folder under the
// installed entry's name; an installed entry there (one with TryExec) stays.
bool RemoveEarlierEntry() {
  const QString path = QDir(UserApplicationsFolder()).filePath(kDesktopEntryName);
  const DesktopFileText entry(ReadTextFile(path));
  if (entry.Value(kEntryGroup, QStringLiteral("Comment")) != kEarlierEntryComment ||
      entry.Value(kEntryGroup, QStringLiteral("TryExec"))) {
    return false;
  }
  RemoveFile(path);
  return true;
}

void RefreshWhenWritable(const QString& applicationsFolder) {
  if (QFileInfo(applicationsFolder).isWritable()) RefreshDesktopEntryCache(applicationsFolder);
}

}  // namespace

QString UserApplicationsFolder() {
  return QDir(UserDataFolder()).filePath(QStringLiteral("applications"));
}

QString OwnDesktopEntryPath() {
  return QDir(UserApplicationsFolder()).filePath(kOwnDesktopEntryName);
}

QString OwnDesktopIconPath() {
  return QDir(UserDataFolder())
      .filePath(QStringLiteral("sorvocdplayer/sorvocdplayer-portable.svg"));
}

QString UserMimeAppsPath() {
  return QDir(BaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config")))
      .filePath(QStringLiteral("mimeapps.list"));
}

QString InstalledDesktopEntry(const QString& exePath) {
  const QString programFolder = QFileInfo(exePath).absolutePath();
  if (!platform::IsInstalledProgram(programFolder)) return {};
  const QString share = QFileInfo(platform::InstalledDataFolder(programFolder)).absolutePath();
  const QString entry = QDir(share).filePath(QStringLiteral("applications/") + kDesktopEntryName);
  if (!QFileInfo(entry).isFile()) return {};
  const QString installedShare = SameFolder(share);
  for (const QString& folder : DesktopDataFolders()) {
    if (SameFolder(folder) == installedShare) return entry;
  }
  return {};
}

QString DesktopEntryNameFor(const QString& exePath) {
  return InstalledDesktopEntry(exePath).isEmpty() ? kOwnDesktopEntryName : kDesktopEntryName;
}

void RegisterOnDesktop() {
  RegisterOnDesktop(QCoreApplication::applicationFilePath());
}

void RegisterOnDesktop(const QString& exePath) {
  const bool removedEarlier = RemoveEarlierEntry();
  if (const QString installed = InstalledDesktopEntry(exePath); !installed.isEmpty()) {
    // The installed entry already offers the program for audio CDs.
    if (removedEarlier) RefreshWhenWritable(UserApplicationsFolder());
    RefreshWhenWritable(QFileInfo(installed).absolutePath());
    return;
  }
  // The icon first, so that the entry never names a missing one.
  WriteBinaryFile(OwnDesktopIconPath(), ProgramIconBytes());
  WriteTextFile(OwnDesktopEntryPath(), OwnDesktopEntry(exePath, OwnDesktopIconPath()));
  RefreshDesktopEntryCache(UserApplicationsFolder());
}

void MakeDesktopDefaultForAudioCD() {
  MakeDesktopDefaultForAudioCD(QCoreApplication::applicationFilePath());
}

void MakeDesktopDefaultForAudioCD(const QString& exePath) {
  const QString ours = DesktopEntryNameFor(exePath);
  // A default must name an entry the desktop has (undo may have taken the own one away).
  if (ours == kOwnDesktopEntryName && !QFileInfo(OwnDesktopEntryPath()).isFile()) {
    RegisterOnDesktop(exePath);
  }
  const QString path = UserMimeAppsPath();
  const bool fileExisted = QFileInfo::exists(path);
  DesktopFileText list(ReadTextFile(path));
  const bool hadUndoGroup = list.HasGroup(kDesktopUndoGroup);
  const bool createdGroup = !list.HasGroup(kDefaults);
  const QString previous = list.Value(kDefaults, kAudioCdType).value_or(QString());
  list.SetValue(kDefaults, kAudioCdType, ours);
  if (previous != ours) list.SetValue(kDesktopUndoGroup, kAudioCdType, previous);
  // What the buttons made is noted once, by the press that made it.
  if (!hadUndoGroup && list.HasGroup(kDesktopUndoGroup)) {
    if (!fileExisted) list.SetValue(kDesktopUndoGroup, kCreatedFile, kTrue);
    if (createdGroup) list.SetValue(kDesktopUndoGroup, kCreatedGroup, kTrue);
  }
  WriteTextFile(path, list.Text());
}

void UndoDesktopRegistration() {
  const QString path = UserMimeAppsPath();
  DesktopFileText list(ReadTextFile(path));
  if (const std::optional<QString> kept = list.Value(kDesktopUndoGroup, kAudioCdType)) {
    // A default the user chose since is the user's.
    if (IsOurs(list.Value(kDefaults, kAudioCdType).value_or(QString()))) {
      if (kept->isEmpty()) {
        list.RemoveKey(kDefaults, kAudioCdType);
      } else {
        list.SetValue(kDefaults, kAudioCdType, *kept);
      }
    }
    const bool createdFile = list.Value(kDesktopUndoGroup, kCreatedFile) == kTrue;
    const bool createdGroup = list.Value(kDesktopUndoGroup, kCreatedGroup) == kTrue;
    list.RemoveGroup(kDesktopUndoGroup);
    if (createdGroup && list.GroupIsBare(kDefaults)) list.RemoveGroup(kDefaults);
    if (createdFile && list.IsEmpty()) {
      RemoveFile(path);
    } else {
      WriteTextFile(path, list.Text());
    }
  }
  // The entry goes before its icon, so that no entry names a missing icon.
  const bool hadEntry = QFileInfo::exists(OwnDesktopEntryPath());
  RemoveFile(OwnDesktopEntryPath());
  RemoveFile(OwnDesktopIconPath());
  const bool removedEarlier = RemoveEarlierEntry();
  if (hadEntry || removedEarlier) RefreshDesktopEntryCache(UserApplicationsFolder());
}

bool DesktopDefaultKept() {
  try {
    return DesktopFileText(ReadTextFile(UserMimeAppsPath()))
        .Value(kDesktopUndoGroup, kAudioCdType)
        .has_value();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace sorvo::shell
