#include "shell/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "shell/desktopfile.h"

namespace sorvo::shell {

namespace {

const QString kDefaults = QStringLiteral("Default Applications");

// An XDG base folder: the variable's absolute path, else the default under the home folder.
QString BaseFolder(const char* variable, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  return !value.isEmpty() && QDir::isAbsolutePath(value) ? value : QDir::home().filePath(fallback);
}

}  // namespace

QString UserDesktopEntryPath() {
  return QDir(BaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share")))
      .filePath(QStringLiteral("applications/") + kDesktopEntryName);
}

QString UserMimeAppsPath() {
  return QDir(BaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config")))
      .filePath(QStringLiteral("mimeapps.list"));
}

QString DesktopExecLine(const QString& exePath) {
  // Inside double quotes '"', '`', '$' and '\' take a backslash; the value's own escaping then
  // doubles every backslash.
  QString quoted;
  for (const QChar c : exePath) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    if (c == u'%') {
      quoted += QStringLiteral("%%");
      continue;
    }
    quoted += c;
  }
  quoted.replace(u'\\', QStringLiteral("\\\\"));
  return u'"' + quoted + QStringLiteral("\" %u");
}

void RegisterOnDesktop() {
  RegisterOnDesktop(QCoreApplication::applicationFilePath());
}

void RegisterOnDesktop(const QString& exePath) {
  const QString path = UserDesktopEntryPath();
  DesktopFileText entry(ReadTextFile(path));
  const QString group = QStringLiteral("Desktop Entry");
  entry.SetValue(group, QStringLiteral("Type"), QStringLiteral("Application"));
  entry.SetValue(group, QStringLiteral("Name"), QStringLiteral("Проигрыватель компакт-дисков"));
  entry.SetValue(group, QStringLiteral("GenericName"), QStringLiteral("Проигрыватель аудио-CD"));
  entry.SetValue(group, QStringLiteral("Comment"), QStringLiteral("Воспроизвести в SorvoCDPlayer"));
  entry.SetValue(group, QStringLiteral("Icon"), QStringLiteral("sorvocdplayer"));
  entry.SetValue(group, QStringLiteral("Exec"), DesktopExecLine(exePath));
  entry.SetValue(group, QStringLiteral("Terminal"), QStringLiteral("false"));
  entry.SetValue(group, QStringLiteral("Categories"), QStringLiteral("AudioVideo;Audio;Player;"));
  entry.SetValue(group, QStringLiteral("MimeType"), kAudioCdType + u';');
  WriteTextFile(path, entry.Text());
}

void MakeDesktopDefaultForAudioCD() {
  const QString path = UserMimeAppsPath();
  DesktopFileText list(ReadTextFile(path));
  const QString previous = list.Value(kDefaults, kAudioCdType).value_or(QString());
  if (previous != kDesktopEntryName) list.SetValue(kDesktopUndoGroup, kAudioCdType, previous);
  list.SetValue(kDefaults, kAudioCdType, kDesktopEntryName);
  WriteTextFile(path, list.Text());
}

void RestoreDesktopDefault() {
  const QString path = UserMimeAppsPath();
  DesktopFileText list(ReadTextFile(path));
  const std::optional<QString> kept = list.Value(kDesktopUndoGroup, kAudioCdType);
  if (!kept) return;
  if (kept->isEmpty()) {
    list.RemoveKey(kDefaults, kAudioCdType);
  } else {
    list.SetValue(kDefaults, kAudioCdType, *kept);
  }
  WriteTextFile(path, list.Text());
}

bool DesktopEntryRegistered() {
  return QFileInfo(UserDesktopEntryPath()).isFile();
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
