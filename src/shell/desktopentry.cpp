#include "shell/desktopentry.h"

#include <QFile>
#include <stdexcept>

#include "shell/desktopfile.h"

// Resources of a static library must be registered explicitly, at global scope.
static void InitDesktopEntryResources() {
  Q_INIT_RESOURCE(desktopentry);
}

namespace sorvo::shell {

namespace {

QByteArray Resource(const QString& name) {
  InitDesktopEntryResources();
  QFile file(QStringLiteral(":/shell/") + name);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::logic_error("the program's resource " + name.toStdString() + " is missing");
  }
  return file.readAll();
}

}  // namespace

QString DesktopExecLine(const QString& exePath) {
  // Inside double quotes '"', '`', '$' and '\' take a backslash, and a '%' is doubled.
  QString quoted;
  for (const QChar c : exePath) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    if (c == u'%') quoted += u'%';
    quoted += c;
  }
  return DesktopValue(u'"' + quoted + QStringLiteral("\" %u"));
}

QString OwnDesktopEntry(const QString& exePath, const QString& iconPath) {
  DesktopFileText entry(QString::fromUtf8(Resource(QStringLiteral("sorvocdplayer.desktop"))));
  const QString group = QStringLiteral("Desktop Entry");
  entry.SetValue(group, QStringLiteral("Exec"), DesktopExecLine(exePath));
  entry.SetValue(group, QStringLiteral("TryExec"), DesktopValue(exePath));
  // A full path: the desktop shows it without looking through icon themes and their caches.
  entry.SetValue(group, QStringLiteral("Icon"), DesktopValue(iconPath));
  return entry.Text();
}

QByteArray ProgramIconBytes() {
  return Resource(QStringLiteral("sorvocdplayer.svg"));
}

}  // namespace sorvo::shell
