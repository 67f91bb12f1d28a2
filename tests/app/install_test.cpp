// `cmake --install` of the build this test belongs to: the installed tree holds what the
// desktop needs, the desktop's own validators accept it, the desktop offers the player for audio
// CDs at once, and the installed program starts on its demo disc.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <memory>
#include <vector>

#include "help/helpfile.h"
#include "mpris/mprisbus.h"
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

// Whether an ELF file still carries debug information.
bool HasDebugInformation(const QString& file) {
  const ToolRun sections =
      RunTool(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), file});
  return sections.exitCode != 0 || sections.output.contains(QStringLiteral(".debug_info"));
}

// Starts a program, waits for its main window and ends it after a moment of running; what it
// said on standard error goes to errors.
void ShowsItsWindowAndKeepsRunning(const QString& path, const QProcessEnvironment& environment,
                                   QString& errors) {
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(path, {});
  ASSERT_TRUE(program.waitForStarted(10000));
  const QDeadlineTimer deadline(30000);
  while (!platform::FindWindow(ui::kMainWindowClassName.toStdString(),
                               ui::kMainWindowCaption.toStdString())) {
    ASSERT_FALSE(deadline.hasExpired()) << path.toStdString() << " shows no window";
    ASSERT_EQ(QProcess::Running, program.state()) << program.readAllStandardError().toStdString();
    QThread::msleep(20);
  }
  // It keeps running on the disc rather than ending at a missing file.
  QThread::msleep(500);
  EXPECT_EQ(QProcess::Running, program.state());
  program.terminate();
  if (!program.waitForFinished(10000)) program.kill();
  errors = QString::fromUtf8(program.readAllStandardError());
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override { Install(prefix.path()); }
  void Install(const QString& into) {
    const QFileInfo built(BuiltProgram());
    ASSERT_TRUE(built.isExecutable()) << built.filePath().toStdString() << " is not built";
    buildDir = built.absolutePath();
    const ToolRun install = RunTool(QStringLiteral("cmake"), {QStringLiteral("--install"), buildDir,
                                                              QStringLiteral("--prefix"), into});
    ASSERT_EQ(0, install.exitCode) << install.output.toStdString();
  }
  QString Installed(const QString& path) const { return prefix.file(path); }
  // The environment of a program started as a user of this prefix would start it: the prefix's
  // data folder is the user's, and no other folder holds desktop entries.
  QProcessEnvironment UserEnvironment(const test::TempDir& scratch) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Installed(QStringLiteral("share")));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), scratch.file(QStringLiteral("none")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.file(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), scratch.file(QStringLiteral("none")));
    environment.insert(QStringLiteral("HOME"), scratch.path());
    environment.remove(QStringLiteral("SORVOCDPLAYER_DRIVES"));
    return environment;
  }

  QString buildDir;
  test::TempDir prefix;
};

TEST_F(InstallTest, TheTreeHoldsProgramHelpDesktopEntryIconAndMetainfo) {
  EXPECT_TRUE(QFileInfo(Installed(QStringLiteral("bin/sorvocdplayer"))).isExecutable());
  for (const char* path :
       {"share/applications/sorvocdplayer.desktop",
        "share/icons/hicolor/scalable/apps/sorvocdplayer.svg",
        "share/metainfo/ru.sorvosoftware.sorvocdplayer.metainfo.xml",
        "share/sorvocdplayer/demodisc.cue", "share/sorvocdplayer/demodisc.bin",
        "share/man/man1/sorvocdplayer.1.gz", "share/man/ru/man1/sorvocdplayer.1.gz"}) {
    EXPECT_TRUE(QFileInfo(Installed(QString::fromLatin1(path))).isFile()) << path;
  }
  // The installed program finds its help file in the shared folder, and it is a whole one.
  const QString help =
      platform::ProgramFile(QStringLiteral("sorvocdplayer.hlp"), Installed(QStringLiteral("bin")));
  EXPECT_EQ(Installed(QStringLiteral("share/sorvocdplayer/sorvocdplayer.hlp")), help);
  const auto loaded = help::LoadHelpFile(help);
  EXPECT_TRUE(std::holds_alternative<help::HelpDocument>(loaded))
      << std::get<QString>(loaded).toStdString();

  // The entry starts the installed program by its full path (a first install's bin folder is not
  // on the PATH of the running session), shows the installed icon and is offered for audio CDs.
  const QString entry = Installed(QStringLiteral("share/applications/sorvocdplayer.desktop"));
  const QString program = Installed(QStringLiteral("bin/sorvocdplayer"));
  EXPECT_EQ(program + QStringLiteral(" %u"), DesktopEntryValue(entry, QStringLiteral("Exec")));
  EXPECT_EQ(program, DesktopEntryValue(entry, QStringLiteral("TryExec")));
  EXPECT_EQ(QStringLiteral("sorvocdplayer"), DesktopEntryValue(entry, QStringLiteral("Icon")));
  EXPECT_TRUE(DesktopEntryValue(entry, QStringLiteral("MimeType"))
                  .split(u';')
                  .contains(QStringLiteral("x-content/audio-cdda")));

  // PNG pictures of the usual sizes beside the SVG one, for desktops that look there first.
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QImage picture(
        Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/sorvocdplayer.png").arg(size)));
    EXPECT_EQ(QSize(size, size), picture.size()) << size;
    EXPECT_TRUE(picture.hasAlphaChannel()) << size;
  }

  // The licence comes with the program.
  QFile licence(Installed(QStringLiteral("share/doc/sorvocdplayer/COPYING")));
  ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
  const QByteArray licenceText = licence.readAll();
  EXPECT_TRUE(licenceText.contains("GNU GENERAL PUBLIC LICENSE") &&
              licenceText.contains("Version 3, 29 June 2007"));

  // The demo disc's description lies beside the disc; nothing but the program lies on the PATH.
  const QStringList shared =
      QDir(Installed(QStringLiteral("share/sorvocdplayer"))).entryList(QDir::Files);
  EXPECT_EQ(1, shared.filter(QRegularExpression(QStringLiteral("^[0-9A-F]{8}$"))).size())
      << shared.join(u' ').toStdString();
  EXPECT_EQ(QStringList{QStringLiteral("sorvocdplayer")},
            QDir(Installed(QStringLiteral("bin"))).entryList(QDir::Files));

  // Installed stripped: the debug information stays in the build folder.
  const QString module = platform::InstalledWindowModule(Installed(QStringLiteral("bin")));
  ASSERT_TRUE(QFileInfo(module).isFile()) << module.toStdString();
  EXPECT_FALSE(HasDebugInformation(program));
  EXPECT_FALSE(HasDebugInformation(module));
  // The image probe lies beside the window program, stripped too.
  const QString probe = QFileInfo(module).dir().filePath(QStringLiteral("sorvocdplayer-probe"));
  EXPECT_TRUE(QFileInfo(probe).isExecutable()) << probe.toStdString();
  EXPECT_FALSE(HasDebugInformation(probe));
  EXPECT_TRUE(HasDebugInformation(QDir(buildDir).filePath(QFileInfo(module).fileName())))
      << "the build keeps it";
}

TEST_F(InstallTest, AnEntryInAFolderWithReservedCharactersQuotesTheProgram) {
  test::TempDir scratch;
  const QString odd = scratch.file(QStringLiteral("Мои программы $x 100%"));
  Install(odd);
  const QString entry =
      QDir(odd).filePath(QStringLiteral("share/applications/sorvocdplayer.desktop"));
  const ToolRun validate = RunTool(QStringLiteral("desktop-file-validate"), {entry});
  EXPECT_EQ(0, validate.exitCode) << validate.output.toStdString();
  EXPECT_TRUE(validate.output.trimmed().isEmpty()) << validate.output.toStdString();
  // Quoted, $ escaped inside the quotes (and that backslash doubled as a value's escape), %
  // doubled.
  EXPECT_EQ(QStringLiteral("\"") + scratch.path() +
                QStringLiteral("/Мои программы \\\\$x 100%%/bin/sorvocdplayer\" %u"),
            DesktopEntryValue(entry, QStringLiteral("Exec")));
}

// The tests install the same build folder at the same time, as ctest runs them side by side: each
// install gets a whole entry of its own prefix.
TEST_F(InstallTest, InstallsAtTheSameTimeEachWriteAWholeEntry) {
  test::TempDir scratch;
  constexpr int kInstalls = 4;
  std::vector<std::unique_ptr<QProcess>> installs;
  for (int i = 0; i < kInstalls; ++i) {
    auto& install = installs.emplace_back(std::make_unique<QProcess>());
    install->setProcessChannelMode(QProcess::MergedChannels);
    install->start(QStringLiteral("cmake"),
                   {QStringLiteral("--install"), buildDir, QStringLiteral("--prefix"),
                    scratch.file(QString::number(i))});
  }
  for (int i = 0; i < kInstalls; ++i) {
    QProcess& install = *installs[static_cast<std::size_t>(i)];
    ASSERT_TRUE(install.waitForFinished(120000));
    EXPECT_EQ(0, install.exitCode()) << install.readAll().toStdString();
    const QString root = scratch.file(QString::number(i));
    EXPECT_EQ((root + QStringLiteral("/bin/sorvocdplayer %u")).toStdString(),
              DesktopEntryValue(root + QStringLiteral("/share/applications/sorvocdplayer.desktop"),
                                QStringLiteral("Exec"))
                  .toStdString());
  }
}

TEST_F(InstallTest, TheDesktopOffersThePlayerForAudioCdsAtOnce) {
  test::TempDir scratch;
  // Audio CDs, and the disc images the shared MIME database knows: CUE sheets and cdrdao's TOC.
  for (const char* type :
       {"x-content/audio-cdda", "application/x-cue", "application/x-cdrdao-toc"}) {
    QProcess gio;
    gio.setProcessEnvironment(UserEnvironment(scratch));
    gio.setProcessChannelMode(QProcess::MergedChannels);
    gio.start(QStringLiteral("gio"), {QStringLiteral("mime"), QString::fromLatin1(type)});
    ASSERT_TRUE(gio.waitForFinished(30000));
    const QString output = QString::fromUtf8(gio.readAll());
    EXPECT_TRUE(output.contains(QStringLiteral("sorvocdplayer.desktop")))
        << type << ": " << output.toStdString();
  }
  EXPECT_TRUE(QFileInfo(Installed(QStringLiteral("share/applications/mimeinfo.cache"))).isFile());
}

// Without a drive list and without a CD drive, the installed program offers its demo disc, with
// the description installed beside it.
TEST_F(InstallTest, WithoutADriveTheInstalledProgramOffersTheDemoDiscWithItsDescription) {
  if (!QDir(QStringLiteral("/dev"))
           .entryList({QStringLiteral("sr[0-9]*")}, QDir::System)
           .isEmpty()) {
    GTEST_SKIP() << "this machine has a CD drive";
  }
  test::TempDir scratch;
  const test::PrivateBus bus;
  ASSERT_FALSE(bus.Address().isEmpty());
  QProcessEnvironment environment = UserEnvironment(scratch);
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
  environment.insert(QStringLiteral("SORVOCDPLAYER_ALSA_DEVICE"), QStringLiteral("null"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(scratch.path());
  program.start(Installed(QStringLiteral("bin/sorvocdplayer")), {});
  ASSERT_TRUE(program.waitForStarted(10000));

  QDBusConnection connection =
      QDBusConnection::connectToBus(bus.Address(), QStringLiteral("install"));
  ASSERT_TRUE(connection.isConnected());
  QDBusMessage get = QDBusMessage::createMethodCall(
      QStringLiteral("org.mpris.MediaPlayer2.sorvocdplayer"),
      QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Metadata");
  QVariantMap metadata;
  const QDeadlineTimer deadline(30000);
  while (metadata.value(QStringLiteral("xesam:album")).toString().isEmpty() &&
         !deadline.hasExpired()) {
    ASSERT_EQ(QProcess::Running, program.state()) << program.readAllStandardError().toStdString();
    const QDBusMessage reply = connection.call(get, QDBus::Block, 2000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      metadata = test::ToMap(reply.arguments().constFirst().value<QDBusVariant>().variant());
    }
    if (metadata.value(QStringLiteral("xesam:album")).toString().isEmpty()) QThread::msleep(100);
  }
  EXPECT_EQ(QStringLiteral("Утренние этюды"),
            metadata.value(QStringLiteral("xesam:album")).toString());
  EXPECT_EQ(QStringLiteral("Утренний свет"),
            metadata.value(QStringLiteral("xesam:title")).toString());
  program.terminate();
  if (!program.waitForFinished(10000)) program.kill();
  QDBusConnection::disconnectFromBus(QStringLiteral("install"));
  // Nothing of the disc is written beside the installed program, which lies on the PATH.
  EXPECT_EQ(QStringList{QStringLiteral("sorvocdplayer")},
            QDir(Installed(QStringLiteral("bin"))).entryList(QDir::Files));
}

// The demo disc is a package of its own: without it the installed program starts on no drive
// and says nothing about the disc.
TEST_F(InstallTest, WithoutTheDemoDiscTheInstalledProgramStartsQuietly) {
  if (!QDir(QStringLiteral("/dev"))
           .entryList({QStringLiteral("sr[0-9]*")}, QDir::System)
           .isEmpty()) {
    GTEST_SKIP() << "this machine has a CD drive";
  }
  for (const char* file : {"demodisc.cue", "demodisc.bin"}) {
    ASSERT_TRUE(QFile::remove(Installed(QStringLiteral("share/sorvocdplayer/") + file))) << file;
  }
  test::TempDir scratch;
  test::TempDir runtime;
  // This process looks for the window where the program puts its socket.
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  QProcessEnvironment environment = UserEnvironment(scratch);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  QString errors;
  ASSERT_NO_FATAL_FAILURE(ShowsItsWindowAndKeepsRunning(
      Installed(QStringLiteral("bin/sorvocdplayer")), environment, errors));
  EXPECT_FALSE(errors.contains(QStringLiteral("demo disc"))) << errors.toStdString();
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
  // The manual pages, as man shows them: no warnings of the formatter.
  for (const char* page :
       {"share/man/man1/sorvocdplayer.1.gz", "share/man/ru/man1/sorvocdplayer.1.gz"}) {
    QProcess man;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    man.setProcessEnvironment(environment);
    man.start(QStringLiteral("man"),
              {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
               QStringLiteral("-l"), Installed(QString::fromLatin1(page))});
    ASSERT_TRUE(man.waitForFinished(30000)) << page;
    EXPECT_EQ(0, man.exitCode()) << page;
    EXPECT_TRUE(man.readAllStandardError().trimmed().isEmpty()) << page;
    EXPECT_TRUE(man.readAllStandardOutput().contains("SORVOCDPLAYER(1)")) << page;
  }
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

  QString errors;
  ASSERT_NO_FATAL_FAILURE(ShowsItsWindowAndKeepsRunning(
      Installed(QStringLiteral("bin/sorvocdplayer")), environment, errors));
  EXPECT_FALSE(errors.contains(QStringLiteral("DBus"), Qt::CaseInsensitive))
      << errors.toStdString();
  // The installed image probe read the disc first.
  EXPECT_FALSE(errors.contains(QStringLiteral("image probe"))) << errors.toStdString();
}

// The Debian package that scripts/package.sh builds, unpacked into a scratch root as dpkg would
// unpack it under /: everything lies under usr, the entry names /usr/bin/sorvocdplayer, Debian's
// files are there, the dependencies come from the linked libraries, and the program starts.
TEST(PackageTest, TheUnpackedPackageHoldsTheProgramAndStartsFromAScratchRoot) {
  const QString package = qEnvironmentVariable("SORVOCDPLAYER_PACKAGE");
  if (package.isEmpty()) GTEST_SKIP() << "no package given (scripts/package.sh builds one)";
  test::TempDir root;
  const ToolRun unpack =
      RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package, root.path()});
  ASSERT_EQ(0, unpack.exitCode) << unpack.output.toStdString();
  EXPECT_EQ(QStringList{QStringLiteral("usr")},
            QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
  const QString usr = root.file(QStringLiteral("usr"));
  // The demo disc's sound is a package of its own.
  EXPECT_FALSE(
      QFileInfo::exists(QDir(usr).filePath(QStringLiteral("share/sorvocdplayer/demodisc.bin"))));
  const QString demo = qEnvironmentVariable("SORVOCDPLAYER_DEMO_PACKAGE");
  ASSERT_FALSE(demo.isEmpty()) << "scripts/package.sh names the demo disc's package too";
  const ToolRun unpackDemo =
      RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), demo, root.path()});
  ASSERT_EQ(0, unpackDemo.exitCode) << unpackDemo.output.toStdString();
  const ToolRun suggests = RunTool(
      QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package, QStringLiteral("Suggests")});
  EXPECT_TRUE(suggests.output.contains(QStringLiteral("sorvocdplayer-demodisc")))
      << suggests.output.toStdString();
  for (const char* path :
       {"bin/sorvocdplayer", "share/sorvocdplayer/demodisc.cue", "share/sorvocdplayer/demodisc.bin",
        "share/doc/sorvocdplayer-demodisc/copyright", "share/sorvocdplayer/sorvocdplayer.hlp",
        "share/icons/hicolor/scalable/apps/sorvocdplayer.svg",
        "share/metainfo/ru.sorvosoftware.sorvocdplayer.metainfo.xml",
        "share/doc/sorvocdplayer/copyright", "share/doc/sorvocdplayer/changelog.gz",
        "share/man/man1/sorvocdplayer.1.gz", "share/icons/hicolor/48x48/apps/sorvocdplayer.png"}) {
    EXPECT_TRUE(QFileInfo(QDir(usr).filePath(QString::fromLatin1(path))).isFile()) << path;
  }
  // Debian keeps the licence text in /usr/share/common-licenses; the copyright file points there.
  EXPECT_FALSE(
      QFileInfo::exists(QDir(usr).filePath(QStringLiteral("share/doc/sorvocdplayer/COPYING"))));
  EXPECT_EQ(QStringLiteral("/usr/bin/sorvocdplayer %u"),
            DesktopEntryValue(
                QDir(usr).filePath(QStringLiteral("share/applications/sorvocdplayer.desktop")),
                QStringLiteral("Exec")));
  // Without the toolkit's translations its own texts are English.
  const ToolRun recommends =
      RunTool(QStringLiteral("dpkg-deb"),
              {QStringLiteral("--field"), package, QStringLiteral("Recommends")});
  EXPECT_TRUE(recommends.output.contains(QStringLiteral("qt6-translations-l10n")))
      << recommends.output.toStdString();
  // No maintainer scripts: the private modules need no ldconfig.
  test::TempDir control;
  ASSERT_EQ(
      0, RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--control"), package, control.path()})
             .exitCode);
  EXPECT_EQ((QStringList{QStringLiteral("control"), QStringLiteral("md5sums")}),
            QDir(control.path()).entryList(QDir::Files, QDir::Name));
  const ToolRun depends = RunTool(QStringLiteral("dpkg-deb"),
                                  {QStringLiteral("--field"), package, QStringLiteral("Depends")});
  for (const char* library : {"libqt6widgets6", "libcdio", "libdiscid0", "libasound2"}) {
    EXPECT_TRUE(depends.output.contains(QString::fromLatin1(library)))
        << library << " in " << depends.output.toStdString();
  }

  test::TempDir scratch;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.file(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), scratch.file(QStringLiteral("data")));
  // The package's demo disc, read first by the package's image probe.
  environment.insert(QStringLiteral("SORVOCDPLAYER_DRIVES"),
                     QStringLiteral("E:=") +
                         QDir(usr).filePath(QStringLiteral("share/sorvocdplayer/demodisc.cue")));
  QString errors;
  ASSERT_NO_FATAL_FAILURE(ShowsItsWindowAndKeepsRunning(
      QDir(usr).filePath(QStringLiteral("bin/sorvocdplayer")), environment, errors));
  EXPECT_FALSE(errors.contains(QStringLiteral("image probe"))) << errors.toStdString();
  EXPECT_FALSE(errors.contains(QStringLiteral("skipped"))) << errors.toStdString();
}

}  // namespace
