#pragma once
// The real program on a private X server, driven as a user drives it: its path, xdotool on the
// server's display, the windows shown there, and a fixture that starts the program there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "support/privatex.h"
#include "support/tempdir.h"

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

// What the program needs to start on the display with a private runtime and settings folder and
// the given drive list.
inline QProcessEnvironment OnScreenEnvironment(const QString& display, const QString& runtime,
                                               const QString& config, const QString& drives) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
  environment.insert(QStringLiteral("SORVOCDPLAYER_DRIVES"), drives);
  return environment;
}

// The shown windows whose title matches.
inline QStringList ShownWindows(const QString& display, const QString& title) {
  const QString found = XdoTool(display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), title});
  return found.isEmpty() ? QStringList{} : found.split(u'\n');
}

// A test of the real program on its own X server, with its own runtime and settings folders;
// skipped where xdotool or Xvfb is not installed. The program ends with the test.
class OnScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
      GTEST_SKIP() << "xdotool is not installed";
    }
    if (x.Connection() == nullptr) GTEST_SKIP() << "Xvfb is not installed";
  }

  void TearDown() override {
    if (program.state() == QProcess::NotRunning) return;
    program.terminate();
    if (!program.waitForFinished(10000)) program.kill();
  }

  // Starts the program on the display with this drive list; false when it did not start.
  bool StartProgram(const QString& drives) {
    program.setProcessEnvironment(
        OnScreenEnvironment(x.Display(), runtime.path(), config.path(), drives));
    program.start(ProgramPath(), {});
    return program.waitForStarted(10000);
  }

  const PrivateX x;
  const TempDir runtime;
  const TempDir config;
  QProcess program;
};

}  // namespace sorvo::test
