// `cmake --install` of the build this test belongs to: the installed tree holds what the
// desktop needs, the desktop's own validators accept it, and the installed program starts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "help/helpfile.h"
#include "platform/programfiles.h"
#include "platform/winmsg.h"
#include "support/tempdir.h"
#include "ui/mainf_controls.h"

using namespace sorvo;

namespace {

QString BuiltProgram() {
  const QByteArray fromEnvironment = qgetenv("SORVOCDPLAYER_BINARY");
  if (!fromEnvironment.isEmpty()) return QString::fromLocal8Bit(fromEnvironment);
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../sorvocdplayer"));
}

struct ToolRun {
  int exitCode = -1;
  QString output;
};

ToolRun RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  ToolRun run;
  if (!process.waitForStarted(10000)) {
    run.output = program + QStringLiteral(" did not start");
    return run;
  }
  process.waitForFinished(120000);
  run.output = QString::fromUtf8(process.readAll());
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return run;
}

// One key of the desktop entry's main group.
QString DesktopEntryValue(const QString& file, const QString& key) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return {};
  for (const QString& line : QString::fromUtf8(in.readAll()).split(u'\n')) {
    if (line.startsWith(key + u'=')) return line.mid(key.size() + 1);
  }
  return {};
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QFileInfo built(BuiltProgram());
    ASSERT_TRUE(built.isExecutable()) << built.filePath().toStdString() << " is not built";
    buildDir = built.absolutePath();
    const ToolRun install =
        RunTool(QStringLiteral("cmake"),
                {QStringLiteral("--install"), buildDir, QStringLiteral("--prefix"), prefix.path()});
    ASSERT_EQ(0, install.exitCode) << install.output.toStdString();
  }
  QString Installed(const QString& path) const { return prefix.file(path); }

  QString buildDir;
  test::TempDir prefix;
};

TEST_F(InstallTest, TheTreeHoldsProgramHelpDesktopEntryIconAndMetainfo) {
  EXPECT_TRUE(QFileInfo(Installed(QStringLiteral("bin/sorvocdplayer"))).isExecutable());
  for (const char* path :
       {"share/applications/sorvocdplayer.desktop",
        "share/icons/hicolor/scalable/apps/sorvocdplayer.svg",
        "share/metainfo/ru.sorvosoftware.sorvocdplayer.metainfo.xml",
        "share/sorvocdplayer/demodisc.cue", "share/sorvocdplayer/demodisc.bin"}) {
    EXPECT_TRUE(QFileInfo(Installed(QString::fromLatin1(path))).isFile()) << path;
  }
  // The installed program finds its help file in the shared folder, and it is a whole one.
  const QString help =
      platform::ProgramFile(QStringLiteral("sorvocdplayer.hlp"), Installed(QStringLiteral("bin")));
  EXPECT_EQ(Installed(QStringLiteral("share/sorvocdplayer/sorvocdplayer.hlp")), help);
  const auto loaded = help::LoadHelpFile(help);
  EXPECT_TRUE(std::holds_alternative<help::HelpDocument>(loaded))
      << std::get<QString>(loaded).toStdString();

  // The entry starts the installed program, shows the installed icon and is offered for audio
  // CDs.
  const QString entry = Installed(QStringLiteral("share/applications/sorvocdplayer.desktop"));
  EXPECT_TRUE(DesktopEntryValue(entry, QStringLiteral("Exec"))
                  .startsWith(QStringLiteral("sorvocdplayer ")));
  EXPECT_EQ(QStringLiteral("sorvocdplayer"), DesktopEntryValue(entry, QStringLiteral("Icon")));
  EXPECT_TRUE(DesktopEntryValue(entry, QStringLiteral("MimeType"))
                  .split(u';')
                  .contains(QStringLiteral("x-content/audio-cdda")));
}

TEST_F(InstallTest, TheDesktopValidatorsAcceptTheInstalledFiles) {
  const ToolRun desktop =
      RunTool(QStringLiteral("desktop-file-validate"),
              {Installed(QStringLiteral("share/applications/sorvocdplayer.desktop"))});
  EXPECT_EQ(0, desktop.exitCode) << desktop.output.toStdString();
  EXPECT_TRUE(desktop.output.trimmed().isEmpty())
      << "no warnings: " << desktop.output.toStdString();

  // The metainfo file on its own, and together with the desktop entry and icon it names.
  const ToolRun metainfo = RunTool(
      QStringLiteral("appstreamcli"),
      {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
       Installed(QStringLiteral("share/metainfo/ru.sorvosoftware.sorvocdplayer.metainfo.xml"))});
  EXPECT_EQ(0, metainfo.exitCode) << metainfo.output.toStdString();
  const ToolRun tree =
      RunTool(QStringLiteral("appstreamcli"),
              {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), prefix.path()});
  EXPECT_EQ(0, tree.exitCode) << tree.output.toStdString();
}

TEST_F(InstallTest, TheInstalledProgramStartsOnTheInstalledDemoDisc) {
  test::TempDir runtime;
  test::TempDir config;
  test::TempDir data;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
  environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
  environment.insert(
      QStringLiteral("SORVOCDPLAYER_DRIVES"),
      QStringLiteral("E:=") + Installed(QStringLiteral("share/sorvocdplayer/demodisc.cue")));
  // No session bus: the program runs without one and says nothing about it.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=") + runtime.file(QStringLiteral("no-bus")));

  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(Installed(QStringLiteral("bin/sorvocdplayer")), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  const QDeadlineTimer deadline(20000);
  while (!platform::FindWindow(ui::kMainWindowClassName.toStdString(),
                               ui::kMainWindowCaption.toStdString())) {
    ASSERT_FALSE(deadline.hasExpired()) << "the installed program shows no window";
    ASSERT_EQ(QProcess::Running, program.state()) << program.readAllStandardError().toStdString();
    QThread::msleep(20);
  }
  // It keeps running on the disc rather than ending at a missing file.
  QThread::msleep(500);
  EXPECT_EQ(QProcess::Running, program.state());
  program.terminate();
  if (!program.waitForFinished(10000)) program.kill();
  const QString errors = QString::fromUtf8(program.readAllStandardError());
  EXPECT_FALSE(errors.contains(QStringLiteral("DBus"), Qt::CaseInsensitive))
      << errors.toStdString();
}

}  // namespace
