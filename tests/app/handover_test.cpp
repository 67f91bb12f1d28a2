// A later start of the program hands its command line to the running instance and ends; the
// running instance acts on it. Both are real processes of the built program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "handover/socketfolder.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/winmsg.h"
#include "support/image_testdisc.h"
#include "support/privatex.h"
#include "support/silentlistener.h"
#include "support/tempdir.h"
#include "ui/mainf_controls.h"

using namespace sorvo;

namespace {

// The built program: SORVOCDPLAYER_BINARY as the test runner sets it, else its place in the
// build tree beside this test program's folder.
QString ProgramPath() {
  const QByteArray fromEnvironment = qgetenv("SORVOCDPLAYER_BINARY");
  if (!fromEnvironment.isEmpty()) return QString::fromLocal8Bit(fromEnvironment);
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../sorvocdplayer"));
}

struct Finished {
  bool ended = false;
  int exitCode = -1;
  QProcess::ExitStatus status = QProcess::CrashExit;
  QByteArray errors;
};

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program = ProgramPath();
    ASSERT_TRUE(QFileInfo(program).isExecutable())
        << program.toStdString() << " is not built (set SORVOCDPLAYER_BINARY)";
    // This process shares the two folders so that it can see the first instance's window and
    // prepare its settings.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("SORVOCDPLAYER_DRIVES"),
                       QStringLiteral("D:=sim:180000,200000,240000"));
    npFile = work.file(QStringLiteral("np.txt"));
  }

  void TearDown() override {
    // The first instance never outlives its test.
    if (first.state() != QProcess::NotRunning) {
      first.terminate();
      if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished(5000);
      }
    }
  }

  // Every value of the settings key, so that the player reads them all instead of falling back
  // to its defaults at the first missing one; the now-playing file goes to this test's folder
  // as plain Windows-1251 text.
  void StoreSettings() {
    platform::Registry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\SorvoSoftware\\CDPlayer\\1.0", true));
    const auto flag = [&](const char* name, bool value) {
      registry.WriteInteger(name, value ? 1 : 0);
    };
    flag("Stop before seek", true);
    registry.WriteString("Default drive", "D:\\");
    flag("Auto play", false);
    flag("Shuffle", false);
    flag("Repeat", false);
    flag("Force play", false);
    flag("Show time left", false);
    flag("Show playlist", false);
    flag("Auto save state", true);
    registry.WriteInteger("Preview length", 10);
    registry.WriteString("Title format", "%2");
    flag("Show number of track", true);
    flag("Show length", true);
    flag("Use NP", true);
    registry.WriteString("NP file name", npFile.toStdString());
    flag("Use OEM codepage", false);
    flag("Replace russian H", false);
    flag("Delete np file on exit", false);
    flag("Include length in np", false);
    registry.WriteString("np while playing", " np: %1");
    registry.WriteString("np when paused", " np: %1 [пауза]");
    registry.WriteString("np when stopped", " np: %1 [остановлено]");
    registry.WriteString("np on exit", " np: тишина");
    registry.WriteInteger("Top", 10);
    registry.WriteInteger("Left", 10);
    registry.WriteInteger("Playlist left", 400);
    registry.WriteInteger("Playlist top", 10);
    registry.WriteInteger("Playlist width", 374);
    registry.WriteInteger("Playlist height", 363);
    for (const std::string font : {"Playlist normal font", "Playlist selected font"}) {
      registry.WriteString(font, "Sans");
      registry.WriteInteger(font + " size", 9);
      registry.WriteInteger(font + " charset", 1);
      registry.WriteInteger(font + " color", 0);
      registry.WriteInteger(font + " style", 0);
    }
    flag("Playlist odd items", true);
    flag("Stop on exit", true);
    flag("Enable auto CD Check", true);
    registry.WriteInteger("CD Check interval", 1);
    flag("Autoscroll songname", true);
  }

  // Starts the first instance and waits until other programs can find its window.
  void StartFirstInstance(const QStringList& arguments = {}) {
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(program, arguments);
    ASSERT_TRUE(first.waitForStarted(10000));
    const QDeadlineTimer deadline(20000);
    while (!platform::FindWindow(ui::kMainWindowClassName.toStdString(),
                                 ui::kMainWindowCaption.toStdString())) {
      ASSERT_FALSE(deadline.hasExpired()) << "the first instance shows no window";
      ASSERT_EQ(QProcess::Running, first.state()) << "the first instance ended";
      QThread::msleep(20);
    }
  }

  Finished RunSecondInstance(const QStringList& arguments) {
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program, arguments);
    Finished result;
    // A second instance that created its window would run its message loop and never end.
    result.ended = second.waitForStarted(10000) && second.waitForFinished(20000);
    if (!result.ended) {
      second.kill();
      second.waitForFinished(5000);
      return result;
    }
    result.exitCode = second.exitCode();
    result.status = second.exitStatus();
    result.errors = second.readAllStandardError();
    return result;
  }

  // Waits until the now-playing file holds text (it is replaced as a whole, never half
  // written); returns what it last held.
  QString AwaitNowPlaying(const QString& text) {
    QString line;
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
      QFile file(npFile);
      if (file.open(QIODevice::ReadOnly)) {
        line = QString::fromStdString(platform::Cp1251ToUtf8(file.readAll().toStdString()));
        if (line.contains(text)) break;
      }
      QThread::msleep(20);
    }
    return line;
  }

  void ExpectHandedOver(const QStringList& arguments) {
    SCOPED_TRACE(arguments.join(u' ').toStdString());
    const Finished second = RunSecondInstance(arguments);
    ASSERT_TRUE(second.ended) << "the second instance did not end";
    EXPECT_EQ(QProcess::NormalExit, second.status);
    EXPECT_EQ(0, second.exitCode) << second.errors.toStdString();
    EXPECT_EQ(QProcess::Running, first.state()) << "the first instance keeps running";
  }

  test::TempDir runtime;
  test::TempDir config;
  test::TempDir work;
  QString program;
  QString npFile;
  QProcessEnvironment environment;
  QProcess first;
};

TEST_F(HandOverTest, ALaterStartsCommandLineDrivesTheRunningInstance) {
  StoreSettings();
  StartFirstInstance();

  // Each step waits for its effect, so the next message cannot overtake it.
  ExpectHandedOver({QStringLiteral("/DRIVE"), QStringLiteral("D:\\")});
  EXPECT_TRUE(AwaitNowPlaying(QStringLiteral("Дорожка №1")).contains(QStringLiteral("Дорожка №1")))
      << "the play-drive message plays the current position";

  ExpectHandedOver({QStringLiteral("/PLAY"), QStringLiteral("D:\\Track02.cda")});
  EXPECT_TRUE(AwaitNowPlaying(QStringLiteral("Дорожка №2")).contains(QStringLiteral("Дорожка №2")))
      << "the set-track message goes to track 2 and plays it";

  // In the letter case the shell registration writes; the device plays, so it goes on playing.
  ExpectHandedOver({QStringLiteral("/goto"), QStringLiteral("D:\\Track03.cda")});
  EXPECT_TRUE(AwaitNowPlaying(QStringLiteral("Дорожка №3")).contains(QStringLiteral("Дорожка №3")));

  // A command line beyond ASCII is read by the window program, which hands it over the same way.
  ExpectHandedOver({QStringLiteral("/PLAY"), QStringLiteral("D:\\Дорожка01.cda")});
  EXPECT_TRUE(AwaitNowPlaying(QStringLiteral("Дорожка №1")).contains(QStringLiteral("Дорожка №1")));
}

// --help and --version are answered on standard output by the entry itself: with no player
// running no window starts, and a running one is told nothing, not even to come forward.
TEST_F(HandOverTest, HelpAndVersionAreAnsweredWithoutAWindowOrAHandOver) {
  const auto answer = [&](const QString& option) {
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(program, {option});
    const QDeadlineTimer deadline(10000);
    while (run.state() != QProcess::NotRunning && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      run.waitForFinished(20);
    }
    EXPECT_EQ(QProcess::NotRunning, run.state()) << option.toStdString() << " started the player";
    run.kill();
    run.waitForFinished(5000);
    EXPECT_EQ(0, run.exitCode()) << run.readAllStandardError().toStdString();
    return QString::fromUtf8(run.readAllStandardOutput());
  };
  EXPECT_TRUE(answer(QStringLiteral("--help")).startsWith(QStringLiteral("Использование:")));

  platform::MessageWindow running(ui::kMainWindowClassName.toStdString(),
                                  ui::kMainWindowCaption.toStdString());
  ASSERT_TRUE(running.IsListening());
  int told = 0;
  running.OnBringToFront = [&](const handover::FrontFrame&) { ++told; };
  running.OnMessage = [&](platform::UINT, platform::WPARAM, platform::LPARAM) { ++told; };
  EXPECT_TRUE(answer(QStringLiteral("--version")).startsWith(QStringLiteral("Sorvo CD-Player 1.")));
  EXPECT_TRUE(answer(QStringLiteral("-h")).contains(QStringLiteral("/DRIVE X:")));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(0, told);
}

// A disc image as the file manager passes it (a path, or a file:// address) is opened as a drive
// of its own and played, by a first start and by the running player for a later start.
TEST_F(HandOverTest, AnImageOnTheCommandLineIsADriveOfItsOwnAndPlays) {
  StoreSettings();
  const auto image = [&](const QString& folder, const char* title) {
    QDir().mkpath(folder);
    const std::string cue =
        test::WriteTestImage(folder.toStdString(), {{{75 * 60, 441}}, "", false});
    QFile sheet(QString::fromStdString(cue));
    EXPECT_TRUE(sheet.open(QIODevice::ReadOnly));
    QByteArray text = sheet.readAll();
    sheet.close();
    text.replace("TRACK 01 AUDIO", QByteArray("TRACK 01 AUDIO\n    TITLE \"") + title + "\"");
    EXPECT_TRUE(sheet.open(QIODevice::WriteOnly | QIODevice::Truncate));
    sheet.write(text);
    return QString::fromStdString(cue);
  };
  const QString firstImage = image(work.file(QStringLiteral("one")), "Первый образ");
  const QString secondImage = image(work.file(QStringLiteral("Мои диски/два")), "Второй образ");

  // The images play through ALSA's null device.
  environment.insert(QStringLiteral("SORVOCDPLAYER_ALSA_DEVICE"), QStringLiteral("null"));
  // Named relative to the folder it was started in.
  first.setWorkingDirectory(work.file(QStringLiteral("one")));
  StartFirstInstance({QStringLiteral("disc.cue")});
  EXPECT_TRUE(
      AwaitNowPlaying(QStringLiteral("Первый образ")).contains(QStringLiteral("Первый образ")));

  ExpectHandedOver({QUrl::fromLocalFile(secondImage).toString(QUrl::FullyEncoded)});
  EXPECT_TRUE(
      AwaitNowPlaying(QStringLiteral("Второй образ")).contains(QStringLiteral("Второй образ")));
  // The first image again is the drive it already has, played again.
  ExpectHandedOver({firstImage});
  EXPECT_TRUE(
      AwaitNowPlaying(QStringLiteral("Первый образ")).contains(QStringLiteral("Первый образ")));
}

TEST_F(HandOverTest, TheProgramsEntryLoadsNoGuiLibraries) {
  // The dynamic loader lists what the program needs before it runs; a later start that hands
  // over loads nothing else.
  QProcess trace;
  QProcessEnvironment traced = environment;
  traced.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
  trace.setProcessEnvironment(traced);
  trace.start(program, {});
  ASSERT_TRUE(trace.waitForFinished(10000));
  const QByteArray libraries = trace.readAllStandardOutput();
  ASSERT_TRUE(libraries.contains("libc.so")) << libraries.toStdString();
  for (const char* library : {"libQt6", "libasound", "libcdio", "libdbus"}) {
    EXPECT_FALSE(libraries.contains(library)) << library << " in\n" << libraries.toStdString();
  }
}

TEST_F(HandOverTest, ALaterStartWithoutCommandLineOnlyBringsTheInstanceForward) {
  StoreSettings();
  StartFirstInstance();
  ExpectHandedOver({});
  ExpectHandedOver({QStringLiteral("/OPEN"), QStringLiteral("D:\\Track02.cda")});
  EXPECT_FALSE(QFile::exists(npFile)) << "nothing was played";
}

TEST_F(HandOverTest, ALaterStartWithoutADisplayHandsOver) {
  StoreSettings();
  StartFirstInstance();
  const QProcessEnvironment withDisplay = environment;
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    environment.remove(QString::fromLatin1(name));
  }
  ExpectHandedOver({QStringLiteral("/PLAY"), QStringLiteral("D:\\Track02.cda")});
  environment = withDisplay;
  EXPECT_TRUE(AwaitNowPlaying(QStringLiteral("Дорожка №2")).contains(QStringLiteral("Дорожка №2")));
}

TEST_F(HandOverTest, StartsAtTheSameMomentLeaveOneInstance) {
  StoreSettings();
  std::vector<std::unique_ptr<QProcess>> starts;
  for (int i = 0; i < 4; ++i) {
    starts.push_back(std::make_unique<QProcess>());
    starts.back()->setProcessEnvironment(environment);
    starts.back()->start(program, {});
  }
  // The later ones hand over and end; one keeps running.
  const QDeadlineTimer deadline(30000);
  const auto running = [&] {
    return std::count_if(starts.begin(), starts.end(),
                         [](const auto& p) { return p->state() != QProcess::NotRunning; });
  };
  while (running() > 1 && !deadline.hasExpired()) {
    for (const auto& start : starts) start->waitForFinished(10);
  }
  EXPECT_EQ(1, running());
  for (const auto& start : starts) {
    if (start->state() == QProcess::NotRunning) {
      EXPECT_EQ(0, start->exitCode()) << start->readAllStandardError().toStdString();
    }
  }
  EXPECT_TRUE(platform::FindWindow(ui::kMainWindowClassName.toStdString(),
                                   ui::kMainWindowCaption.toStdString()));
  for (const auto& start : starts) {
    start->terminate();
    start->waitForFinished(10000);
  }
}

TEST_F(HandOverTest, ALaterStartWhoseMessageIsNotTakenInSaysSoAndFails) {
  // A window that accepts connections and never answers, as a hung instance would.
  const std::string path = handover::SocketPath(ui::kMainWindowClassName.toStdString(),
                                                ui::kMainWindowCaption.toStdString(), true);
  ASSERT_FALSE(path.empty());
  const int fd = test::SilentListener(path);
  ASSERT_GE(fd, 0);
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  const Finished second =
      RunSecondInstance({QStringLiteral("/PLAY"), QStringLiteral("D:\\Track02.cda")});
  ::close(fd);
  ASSERT_TRUE(second.ended);
  EXPECT_EQ(QProcess::NormalExit, second.status);
  EXPECT_NE(0, second.exitCode);
  EXPECT_NE(-1, second.errors.indexOf("sorvocdplayer: ")) << second.errors.toStdString();
}

TEST_F(HandOverTest, AQuitSignalEndsTheProgramInOrderWhileAMessageBoxIsOpen) {
  StoreSettings();
  StartFirstInstance();
  // A later start naming a drive that does not exist: the running instance shows a box.
  ExpectHandedOver({QStringLiteral("/DRIVE"), QStringLiteral("Z:\\")});
  QThread::msleep(500);
  first.terminate();
  ASSERT_TRUE(first.waitForFinished(10000)) << "the open box kept the program from ending";
  EXPECT_EQ(QProcess::NormalExit, first.exitStatus());
  EXPECT_EQ(0, first.exitCode());
  // Ended in order: the settings were written at the end, with the drive the later start named.
  platform::Registry registry;
  ASSERT_TRUE(registry.OpenKey("Software\\SorvoSoftware\\CDPlayer\\1.0", false));
  EXPECT_EQ(registry.ReadString("Default drive"), "Z:\\");
}

TEST_F(HandOverTest, ALaterStartFromTheMenuEndsItsLaunchFeedbackAndBringsTheWindowAtItsTime) {
  const test::PrivateX x;
  if (x.Connection() == nullptr) GTEST_SKIP() << "Xvfb is not installed";
  StoreSettings();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("DISPLAY"), x.Display());
  StartFirstInstance();

  // This test plays the window manager: it takes the root window's requests (mapping the
  // windows it is asked to map) and, as launch feedback does, watches its properties.
  xcb_connection_t* connection = x.Connection();
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                             XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_generic_error_t* refused = xcb_request_check(
      connection,
      xcb_change_window_attributes_checked(connection, x.Root(), XCB_CW_EVENT_MASK, &mask));
  ASSERT_EQ(refused, nullptr);
  const xcb_atom_t begin = x.Atom("_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = x.Atom("_NET_STARTUP_INFO");
  const xcb_atom_t active = x.Atom("_NET_ACTIVE_WINDOW");

  // A menu's launcher gives each start an id; its "_TIME" is the moment of the user's click.
  environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"),
                     QStringLiteral("menu-launch-7_TIME4242"));
  ExpectHandedOver({});

  std::string message;
  bool ended = false;
  std::uint32_t activationTime = 0;
  const QDeadlineTimer deadline(10000);
  while (!(ended && activationTime != 0) && !deadline.hasExpired()) {
    xcb_generic_event_t* event = xcb_poll_for_event(connection);
    if (event == nullptr) {
      QThread::msleep(10);
      continue;
    }
    const auto type = event->response_type & 0x7F;
    if (type == XCB_MAP_REQUEST) {
      xcb_map_window(connection, reinterpret_cast<xcb_map_request_event_t*>(event)->window);
      xcb_flush(connection);
    } else if (type == XCB_CLIENT_MESSAGE) {
      const auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
      if (client->type == begin) message.clear();
      if (client->format == 8 && (client->type == begin || client->type == more)) {
        const char* bytes = reinterpret_cast<const char*>(client->data.data8);
        const std::size_t length = strnlen(bytes, 20);
        message.append(bytes, length);
        if (length < 20) ended = true;
      }
      if (client->format == 32 && client->type == active) {
        activationTime = client->data.data32[1];
      }
    }
    std::free(event);
  }
  EXPECT_EQ(message, "remove: ID=menu-launch-7_TIME4242");
  EXPECT_EQ(activationTime, 4242u) << "the window asks for the focus as of the user's click";
}

}  // namespace
