#pragma once
// The real program on a private X server, driven as a user drives it: its path, xdotool on the
// server's display, and the windows shown there.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace sorvo::test {

// The program the tests start: SORVOCDPLAYER_BINARY, or the one built beside the tests.
inline QString ProgramPath() {
  const QByteArray fromEnvironment = qgetenv("SORVOCDPLAYER_BINARY");
  if (!fromEnvironment.isEmpty()) return QString::fromLocal8Bit(fromEnvironment);
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../sorvocdplayer"));
}

// xdotool on the private display; its standard output.
inline QString XdoTool(const QString& display, const QStringList& arguments) {
  QProcess tool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display);
  tool.setProcessEnvironment(environment);
  tool.start(QStringLiteral("xdotool"), arguments);
  if (!tool.waitForFinished(10000)) tool.kill();
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The shown windows whose title matches.
inline QStringList ShownWindows(const QString& display, const QString& title) {
  const QString found = XdoTool(display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), title});
  return found.isEmpty() ? QStringList{} : found.split(u'\n');
}

}  // namespace sorvo::test
