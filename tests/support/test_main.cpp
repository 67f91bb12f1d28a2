// Every test program runs inside a QApplication, offscreen unless the caller chose a platform,
// with its own empty configuration, data and runtime folders, so that no test reads or writes the
// settings, desktop entries or catalogue of the person running the tests, and no window socket
// folder is left in the shared temp directory. Nothing they start reaches the desktop session of
// the terminal they were started from (support/nodesktop.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/nodesktop.h"

int main(int argc, char** argv) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? "offscreen" : platform);
  const QTemporaryDir home;
  if (!home.isValid()) return 1;
  sorvo::test::LeaveDesktopSession(home.path(), !platform.isEmpty() && platform != "offscreen");
  QFile clientConfig(home.path() + QStringLiteral("/pulse-client.conf"));
  if (!clientConfig.open(QIODevice::WriteOnly) ||
      clientConfig.write(sorvo::test::NoAutospawnClientConfig()) < 0) {
    return 1;
  }
  clientConfig.close();
  qputenv("PULSE_CLIENTCONFIG", clientConfig.fileName().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
  const QString runtime = home.path() + QStringLiteral("/runtime");
  if (!QDir().mkdir(runtime) ||
      !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    return 1;
  }
  qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
