// Registered window messages: the frame format, the message numbers, and message windows
// reached from this process, from a second process and from misbehaving peers.
#include "platform/winmsg.h"
#include "handover/frame.h"
#include "handover/socketfolder.h"
#include "support/silentlistener.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace sorvo::platform {
namespace {

using handover::Frame;
using handover::FrontFrame;
using handover::PostFrame;

// The socket's file name is made from the class and the caption, so two windows that share both
// compete for one path.
const std::string kClass = "TMainF";
const std::string kCaption = "Проигрыватель компакт-дисков";
const std::string kSetTrack = "UM_SorvoCDPlayer_SetTrack";
const std::string kPlayDrive = "UM_SorvoCDPlayer_PlayDrive";

// ---------------------------------------------------------------------------------------------
// Registered message numbers

TEST(WinMsgRegister, SameNameGivesSameNumberInTheRegisteredRange) {
  // The numbers run from 0xC000 to 0xFFFF and hold within this process. Another process may number
  // the same names differently, which is why names and not numbers go over the socket.
  const UINT setTrack = RegisterWindowMessage(kSetTrack);
  const UINT playDrive = RegisterWindowMessage(kPlayDrive);
  EXPECT_GE(setTrack, 0xC000u);
  EXPECT_LE(setTrack, 0xFFFFu);
  EXPECT_GE(playDrive, 0xC000u);
  EXPECT_NE(setTrack, playDrive);
  EXPECT_EQ(RegisterWindowMessage(kSetTrack), setTrack);
  EXPECT_EQ(RegisterWindowMessage(kPlayDrive), playDrive);
  // Letter case counts in message names.
  EXPECT_NE(RegisterWindowMessage("um_sorvocdplayer_settrack"), setTrack);
}

TEST(WinMsgRegister, NamesThatCannotTravelAreRefused) {
  // A frame is one line with its fields parted by spaces, as in "POST name 1 2", so a name that is
  // empty or holds a blank could not be read back. The longest name taken is 128 bytes: 129 gives
  // 0, the number that means refusal.
  for (const std::string& name :
       {std::string(), std::string("two words"), std::string("tab\t"), std::string(129, 'x')}) {
    EXPECT_EQ(RegisterWindowMessage(name), 0u) << name;
  }
  EXPECT_NE(RegisterWindowMessage(std::string(128, 'x')), 0u);
}

// ---------------------------------------------------------------------------------------------
// Message windows

struct Received {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  // Lets EXPECT_EQ compare whole vectors, and with them the order of arrival.
  friend bool operator==(const Received&, const Received&) = default;
};

// GoogleTest finds this operator through the argument's namespace, so a failed comparison prints
// the three numbers and not raw bytes.
std::ostream& operator<<(std::ostream& out, const Received& r) {
  return out << "{" << r.msg << ", " << r.wParam << ", " << r.lParam << "}";
}

// Every test gets a private runtime folder, so it never meets a player that really runs.
class WinMsgWindow : public ::testing::Test {
 protected:
  // The runtime folder must be set before a test makes a window or starts a helper: the window
  // places its socket there, and a child process inherits the variable and so looks in the same
  // place. The had-flags tell an unset variable from an empty one, which qgetenv does not.
  void SetUp() override {
    savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    hadRuntime_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    savedTmp_ = qgetenv("TMPDIR");
    hadTmp_ = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    setTrack_ = RegisterWindowMessage(kSetTrack);
    playDrive_ = RegisterWindowMessage(kPlayDrive);
  }

  void TearDown() override {
    Restore("XDG_RUNTIME_DIR", hadRuntime_, savedRuntime_);
    Restore("TMPDIR", hadTmp_, savedTmp_);
  }

  static void Restore(const char* name, bool had, const QByteArray& value) {
    if (had) {
      qputenv(name, value);
    } else {
      qunsetenv(name);
    }
  }

  // Records what arrives at the window.
  void Watch(MessageWindow& window) {
    // The callbacks keep a pointer to the fixture, which outlives the windows, as those are locals
    // of the test bodies.
    window.OnMessage = [this](UINT msg, WPARAM w, LPARAM l) { received_.push_back({msg, w, l}); };
    window.OnBringToFront = [this](const handover::FrontFrame&) { ++frontRequests_; };
  }

  bool WaitForMessages(std::size_t count) {
    // Runs the event loop, without which nothing is delivered, and returns as soon as the count is
    // reached. It does not notice surplus messages, so a test that must rule them out waits a
    // little longer before it compares.
    return QTest::qWaitFor([&] { return received_.size() >= count; }, 5000);
  }

  // Connects to the window's socket from this process and writes bytes as they are.
  static void SendRaw(const QString& path, const QByteArray& bytes) {
    // This works in the window's own thread although its loop stands still meanwhile: the kernel
    // completes the connection and buffers the bytes, and the window takes them in when the loop
    // next runs. Input too large for that buffer would make the wait below time out.
    QLocalSocket socket;
    socket.connectToServer(path);
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(bytes);
    while (socket.bytesToWrite() > 0) ASSERT_TRUE(socket.waitForBytesWritten(1000));
    socket.disconnectFromServer();
  }

  // The window's socket as another process would reach it.
  static WindowHandle Remote(const MessageWindow& window) {
    // Gives only the path and leaves the first field zero, so that a post from this process takes
    // the way through the socket, unlike one to Handle().
    return WindowHandle{0, window.SocketPath().toStdString()};
  }

  test::TempDir runtime_;
  QByteArray savedRuntime_;
  QByteArray savedTmp_;
  bool hadRuntime_ = false;
  bool hadTmp_ = false;
  UINT setTrack_ = 0;
  UINT playDrive_ = 0;
  std::vector<Received> received_;
  int frontRequests_ = 0;
};

TEST_F(WinMsgWindow, FindWindowSeesOnlyARunningWindowOfThatClassAndCaption) {
  const test::TempDir tmp;
  // The temp directory is a fresh one, so that the test can see that nothing is made there while
  // the runtime folder is in use.
  qputenv("TMPDIR", tmp.path().toUtf8());
  EXPECT_FALSE(FindWindow(kClass, kCaption));
  QString socketPath;
  {
    MessageWindow window(kClass, kCaption);
    ASSERT_TRUE(window.IsListening());
    socketPath = window.SocketPath();
    EXPECT_TRUE(socketPath.startsWith(runtime_.path() + "/"));
    EXPECT_TRUE(QDir(tmp.path()).isEmpty()) << "a folder in the temp directory that is not used";
    EXPECT_TRUE(QFile::exists(socketPath));

    const WindowHandle found = FindWindow(kClass, kCaption);
    ASSERT_TRUE(found);
    EXPECT_EQ(found, window.Handle());
    EXPECT_FALSE(FindWindow(kClass, "Другое окно"));
    EXPECT_FALSE(FindWindow("TOtherF", kCaption));
  }
  // Destroying the window ends its listening and also removes the socket file, so an orderly end
  // leaves nothing for the next start to clear.
  EXPECT_FALSE(FindWindow(kClass, kCaption));
  EXPECT_FALSE(QFile::exists(socketPath));
}

TEST_F(WinMsgWindow, PostToOwnWindowIsQueuedForTheEventLoop) {
  MessageWindow window(kClass, kCaption);
  Watch(window);
  ASSERT_TRUE(PostMessage(window.Handle(), setTrack_, 1, 6805));
  ASSERT_TRUE(PostMessage(window.Handle(), playDrive_, 0, 6900));
  ASSERT_TRUE(SetForegroundWindow(window.Handle()));
  // Posting only queues: no callback may run inside PostMessage, so nothing has arrived before the
  // loop runs below.
  EXPECT_TRUE(received_.empty());
  EXPECT_EQ(frontRequests_, 0);

  ASSERT_TRUE(WaitForMessages(2));
  EXPECT_EQ(received_, (std::vector<Received>{{setTrack_, 1, 6805}, {playDrive_, 0, 6900}}));
  EXPECT_EQ(frontRequests_, 1);
}

TEST_F(WinMsgWindow, AFloodCostsOneRequestOfEachKindAndTheLastOfEachWins) {
  // A peer that posts thousands of set-track messages must not keep the window busy with each
  // of them: one of each kind waits, with the last values asked for, and takes its turn after
  // the other kinds that waited before it, so that what was asked last is done last.
  MessageWindow window(kClass, kCaption);
  Watch(window);
  // These carry wParam 0 and 6801 to 6899. The second run further down must replace them, ending
  // with wParam 1 and 6850.
  for (LPARAM track = 1; track <= 99; ++track) {
    ASSERT_TRUE(PostMessage(window.Handle(), setTrack_, 0, 6800 + track));
  }
  ASSERT_TRUE(PostMessage(window.Handle(), playDrive_, 0, 6900));
  ASSERT_TRUE(PostMessage(window.Handle(), playDrive_, 0, 7000));
  ASSERT_TRUE(SetForegroundWindow(window.Handle()));
  ASSERT_TRUE(SetForegroundWindow(window.Handle()));
  for (LPARAM track = 1; track <= 50; ++track) {
    ASSERT_TRUE(PostMessage(window.Handle(), setTrack_, 1, 6800 + track));
  }

  ASSERT_TRUE(WaitForMessages(2));
  // Leaves time for a surplus message to show up, since the wait above ends at the second one.
  QTest::qWait(50);
  // Set-track was posted first, but its repeat moved it behind play-drive. Had it kept its old
  // place, play-drive would be done last although set-track was asked for last.
  EXPECT_EQ(received_, (std::vector<Received>{{playDrive_, 0, 7000}, {setTrack_, 1, 6850}}));
  EXPECT_EQ(frontRequests_, 1);
}

TEST_F(WinMsgWindow, AFloodOfKindsInTurnThroughTheSocketCostsOneRequestOfEachKind) {
  // Front requests, set-track messages and images in turn, as a flooding client sends them,
  // taken in before the window's loop gets to any of them.
  MessageWindow window(kClass, kCaption);
  Watch(window);
  std::vector<std::string> opened;
  window.OnOpenImage = [&](const std::string& path) { opened.push_back(path); };
  QByteArray flood;
  for (int i = 1; i <= 300; ++i) {
    flood += "FRONT\n";
    flood +=
        QByteArray::fromStdString(handover::EncodeFrame(PostFrame{kSetTrack, 1, 6800 + i % 100}));
    flood += "OPEN /discs/Альбом " + QByteArray::number(i) + ".cue\n";
    // A round adds fewer than 100 bytes, so a batch ends little above 3000 and stays well below
    // the 10000 that the test of malformed frames uses as too much for one connection. The 300
    // rounds thus come over several connections, and requests have to be merged across them.
    if (flood.size() > 3000) {
      SendRaw(window.SocketPath(), flood);
      flood.clear();
    }
  }
  SendRaw(window.SocketPath(), flood);
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1 && received_.size() == 1; }, 5000));
  QTest::qWait(100);
  // Round 300 gives 6800 + 300 % 100 = 6800, so this is the last round's track; the first round's
  // was 6801.
  EXPECT_EQ(received_, (std::vector<Received>{{setTrack_, 1, 6800}}));
  EXPECT_EQ(opened, (std::vector<std::string>{"/discs/Альбом 300.cue"}));
  EXPECT_EQ(frontRequests_, 1);
}

TEST_F(WinMsgWindow, PostIsRefusedForUnregisteredNumbersAndMissingWindows) {
  WindowHandle gone;
  {
    MessageWindow window(kClass, kCaption);
    // 0xBFFF lies just below the registered range. 0xFFFF lies inside it, but no name has that
    // number here, so there would be nothing to put into a frame.
    EXPECT_FALSE(PostMessage(window.Handle(), 0xBFFF, 0, 0));
    EXPECT_FALSE(PostMessage(window.Handle(), 0xFFFF, 0, 0));
    EXPECT_FALSE(PostMessage(WindowHandle{}, setTrack_, 0, 0));
    gone = window.Handle();
  }
  // The handle has outlived its window, so posting must find out that the window is gone and not
  // follow the handle blindly.
  EXPECT_FALSE(PostMessage(gone, setTrack_, 0, 0));
  EXPECT_FALSE(SetForegroundWindow(gone));
  EXPECT_FALSE(
      PostMessage(WindowHandle{0, runtime_.file("nobody.sock").toStdString()}, setTrack_, 0, 0));
}

TEST_F(WinMsgWindow, MessageQueuedForAWindowThatIsDestroyedIsDropped) {
  // Stands outside the block so that it can still be checked after the window is gone and the loop
  // has run.
  bool delivered = false;
  {
    MessageWindow window(kClass, kCaption);
    window.OnMessage = [&](UINT, WPARAM, LPARAM) { delivered = true; };
    ASSERT_TRUE(PostMessage(window.Handle(), setTrack_, 1, 1));
  }
  QTest::qWait(50);
  EXPECT_FALSE(delivered);
}

TEST_F(WinMsgWindow, SecondProcessPostsByNameAndBringsTheWindowForward) {
  MessageWindow window(kClass, kCaption);
  Watch(window);
  // A third kind for the extreme values, since a later set-track message would replace the
  // first while both wait.
  const std::string kOther = "UM_SorvoTest_Other";
  const UINT other = RegisterWindowMessage(kOther);
  QProcess helper;
  // Each group is the word post, a name, wParam and lParam. The largest number is 2^64 - 1, which
  // equals UINTPTR_MAX on a 64-bit build, and -42 checks that the sign of lParam survives the
  // trip.
  helper.start(SORVO_WINMSG_POST_HELPER,
               {QString::fromStdString(kClass), QString::fromStdString(kCaption), "post",
                QString::fromStdString(kSetTrack), "1", "6805", "post",
                QString::fromStdString(kPlayDrive), "0", "6900", "post",
                QString::fromStdString(kOther), "18446744073709551615", "-42", "front"});
  // waitForFinished does not run the window's loop, so the helper has to post and end before the
  // window has read anything.
  ASSERT_TRUE(helper.waitForFinished(10000));
  ASSERT_EQ(helper.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();

  // The helper numbered the names differently: only the names crossed over.
  const QString helperNumbers = QString::fromUtf8(helper.readAllStandardOutput());
  EXPECT_FALSE(
      helperNumbers.contains(QString::fromStdString(kSetTrack) + "=" + QString::number(setTrack_)))
      << helperNumbers.toStdString();

  ASSERT_TRUE(WaitForMessages(3));
  EXPECT_EQ(received_,
            (std::vector<Received>{
                {setTrack_, 1, 6805}, {playDrive_, 0, 6900}, {other, UINTPTR_MAX, -42}}));
  // The count above covers messages only, so the front request gets its own wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return frontRequests_ == 1; }, 5000));
}

TEST_F(WinMsgWindow, SecondProcessFindsNoWindowWhenNoneRuns) {
  QProcess helper;
  helper.start(SORVO_WINMSG_POST_HELPER,
               {QString::fromStdString(kClass), QString::fromStdString(kCaption), "front"});
  ASSERT_TRUE(helper.waitForFinished(10000));
  // The helper exits with 2 when it finds no window, with 4 when a message is not taken in and
  // with 0 on success.
  EXPECT_EQ(helper.exitCode(), 2);
}

TEST_F(WinMsgWindow, MalformedAndOversizedFramesAreIgnoredAndLaterFramesArrive) {
  MessageWindow window(kClass, kCaption);
  Watch(window);
  const QString path = window.SocketPath();
  // Each entry goes over its own connection. The length 4 keeps the array's leading zero byte, at
  // which the literal alone would end. The unfinished frame must not count as complete just
  // because its connection closes.
  const QByteArray bad[] = {
      "garbage\n",
      "POST UM_Unknown_Name 1 2\n",
      "POST UM_SorvoCDPlayer_SetTrack one 2\n",
      "POST UM_SorvoCDPlayer_SetTrack 1\n",
      QByteArray(1000, 'P') + "\n",
      QByteArray("\x00\xff\x01\n", 4),
      "POST UM_SorvoCDPlayer_SetTrack 1 2",  // never finished
      QByteArray(10000, 'x'),                // more than a connection may send
  };
  for (const QByteArray& bytes : bad) SendRaw(path, bytes);
  // Bad and good frames on one connection: only the bad ones are lost.
  SendRaw(path, "FRONTX\n" + QByteArray(300, 'y') + "\nPOST UM_SorvoCDPlayer_PlayDrive 0 6900\n");
  ASSERT_TRUE(PostMessage(Remote(window), setTrack_, 0, 6803));

  ASSERT_TRUE(WaitForMessages(2));
  QTest::qWait(50);
  EXPECT_EQ(received_, (std::vector<Received>{{playDrive_, 0, 6900}, {setTrack_, 0, 6803}}));
  // FRONTX begins like a front request but is none: the whole line has to match.
  EXPECT_EQ(frontRequests_, 0);
}

TEST_F(WinMsgWindow, IdlePeerDoesNotHoldUpTheWindowAndIsDropped) {
  MessageWindow window(kClass, kCaption);
  Watch(window);
  QLocalSocket idle;
  idle.connectToServer(window.SocketPath());
  ASSERT_TRUE(idle.waitForConnected(1000));

  ASSERT_TRUE(PostMessage(Remote(window), playDrive_, 0, 6900));
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(received_, (std::vector<Received>{{playDrive_, 0, 6900}}));
  // The idle peer is still connected here, so the message got past it and did not just wait until
  // it was dropped.
  EXPECT_EQ(idle.state(), QLocalSocket::ConnectedState);

  // The loop serves both ends during this wait: the window drops the peer, and the idle socket
  // notices it. Four times the timeout leaves room for a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return idle.state() == QLocalSocket::UnconnectedState; },
                              MessageWindow::kPeerTimeoutMs * 4));
}

// Leaves a socket file that nobody listens on, as a crashed instance does.
void MakeStaleSocket(const std::string& path) {
  // Closing a bound socket does not remove its file; only unlink does. What stays is a file on
  // which connections are refused.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a small fixed array. The length must be strictly less than its size, because the
  // copy below includes the closing zero byte.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 1), 0);
  ::close(fd);
}

TEST_F(WinMsgWindow, SocketLeftByACrashedInstanceDoesNotStopANewOne) {
  const std::string path = handover::SocketPath(kClass, kCaption, false);
  ASSERT_FALSE(path.empty());
  MakeStaleSocket(path);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
  // The file alone does not prove a running window; somebody has to be listening on it.
  EXPECT_FALSE(FindWindow(kClass, kCaption));

  MessageWindow window(kClass, kCaption);
  Watch(window);
  ASSERT_TRUE(window.IsListening());
  // The new window takes over the very same path and no other name, since senders work the path
  // out from class and caption.
  EXPECT_EQ(window.SocketPath().toStdString(), path);
  ASSERT_TRUE(PostMessage(Remote(window), setTrack_, 1, 6805));
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(received_.front(), (Received{setTrack_, 1, 6805}));
}

TEST_F(WinMsgWindow, SecondWindowOfTheSameNameLeavesTheRunningOneAlone) {
  MessageWindow first(kClass, kCaption);
  Watch(first);
  const QString path = first.SocketPath();
  {
    MessageWindow second(kClass, kCaption);
    // Unlike a stale file, this path belongs to a window that still listens, so the newcomer must
    // give up and not replace it.
    EXPECT_FALSE(second.IsListening());
    EXPECT_TRUE(second.SocketPath().isEmpty());
  }
  // The second window is destroyed by now. It never owned the socket file, so its end must leave
  // the first window's file in place.
  EXPECT_TRUE(QFile::exists(path));
  ASSERT_TRUE(PostMessage(Remote(first), playDrive_, 0, 6900));
  ASSERT_TRUE(WaitForMessages(1));
}

TEST_F(WinMsgWindow, WithoutRuntimeFolderTheSocketGoesToAPrivateTempFolder) {
  const test::TempDir temp;
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", temp.path().toUtf8());
  // The user id in the name keeps the folders of different users apart in a shared temp directory.
  const QString folder = QDir(temp.path()).filePath(QString("sorvo-windows-%1").arg(::getuid()));

  // A folder left with a wider mode is narrowed again.
  ASSERT_EQ(::mkdir(folder.toUtf8().constData(), 0755), 0);
  // The umask cuts the mode given to mkdir but not the one given to chmod. With a umask of 077 the
  // folder would be 0700 from the start, and the check below would show nothing.
  ASSERT_EQ(::chmod(folder.toUtf8().constData(), 0755), 0);

  MessageWindow window(kClass, kCaption);
  Watch(window);
  ASSERT_TRUE(window.IsListening());
  EXPECT_EQ(QFileInfo(window.SocketPath()).absolutePath(), folder);
  struct stat info {};
  ASSERT_EQ(::lstat(folder.toUtf8().constData(), &info), 0);
  // The mask drops the file type and keeps the permission and special bits, so the mode must be
  // exactly 0700.
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  ASSERT_TRUE(PostMessage(FindWindow(kClass, kCaption), playDrive_, 0, 6900));
  ASSERT_TRUE(PostMessage(Remote(window), setTrack_, 1, 6805));
  ASSERT_TRUE(WaitForMessages(2));
}

TEST_F(WinMsgWindow, ATempFolderTakenByALinkOrAnotherUserGivesWayToAPrivateCacheFolder) {
  const test::TempDir temp;
  const test::TempDir elsewhere;
  const test::TempDir cache;
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", temp.path().toUtf8());
  qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
  const QString folder = QDir(temp.path()).filePath(QString("sorvo-windows-%1").arg(::getuid()));
  const QString own = QDir(cache.path()).filePath("sorvo");
  // Planted first by someone else: a link to another folder, or (as root can show) a folder of
  // another user.
  ASSERT_EQ(::symlink(elsewhere.path().toUtf8().constData(), folder.toUtf8().constData()), 0);
  {
    MessageWindow window(kClass, kCaption);
    Watch(window);
    ASSERT_TRUE(window.IsListening());
    EXPECT_EQ(QFileInfo(window.SocketPath()).absolutePath(), own);
    // Had the link been followed, the socket would have been made in the folder it points to.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    ASSERT_TRUE(PostMessage(Remote(window), playDrive_, 0, 6900));
    ASSERT_TRUE(WaitForMessages(1));
  }
  if (::getuid() == 0) {
    // The link goes first, since mkdir fails on a name that is taken. Giving the folder away with
    // chown needs root, hence the condition above.
    ASSERT_EQ(::unlink(folder.toUtf8().constData()), 0);
    ASSERT_EQ(::mkdir(folder.toUtf8().constData(), 0777), 0);
    ASSERT_EQ(::chown(folder.toUtf8().constData(), 65534, 65534), 0);
    MessageWindow window(kClass, kCaption);
    ASSERT_TRUE(window.IsListening());
    // The owner of a folder can remove or replace what lies in it, so another user's folder is
    // passed over even though root could write there.
    EXPECT_EQ(QFileInfo(window.SocketPath()).absolutePath(), own);
  }
  qunsetenv("XDG_CACHE_HOME");
}

TEST_F(WinMsgWindow, PeerOfAnotherUserIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  MessageWindow window(kClass, kCaption);
  Watch(window);
  const std::string path = window.SocketPath().toStdString();
  // Let the other user reach the socket at all, so that only the credential check stops it.
  ASSERT_EQ(::chmod(runtime_.path().toUtf8().constData(), 0755), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0777), 0);

  // Built before the fork because encoding allocates memory, which the child of a threaded process
  // must not rely on.
  const std::string frame = handover::EncodeFrame(PostFrame{kSetTrack, 1, 666});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The group is changed first: once setuid has given up root, setgid would be refused. The exit
  // codes 10, 11 and 12 tell a failed change of user, a failed connection and a failed write
  // apart.
  if (child == 0) {
    // Only plain system calls in the child of a threaded process.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::_exit(11);
    }
    const auto written = ::write(fd, frame.data(), frame.size());
    ::close(fd);
    ::_exit(written == static_cast<ssize_t>(frame.size()) ? 0 : 12);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Zero means only that the kernel took the connection and the bytes. The window's loop has not
  // run yet, as waitpid blocks this thread, so the refusal comes during the wait below.
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user's peer could not even send";

  // This post from the window's own user shows that the window still works; a frame accepted from
  // the other user would stand beside it in the list.
  ASSERT_TRUE(PostMessage(Remote(window), playDrive_, 0, 6900));
  ASSERT_TRUE(WaitForMessages(1));
  QTest::qWait(50);
  EXPECT_EQ(received_, (std::vector<Received>{{playDrive_, 0, 6900}}));
}

}  // namespace
TEST_F(WinMsgWindow, IdleConnectionsNeverKeepAWaitingSenderOut) {
  MessageWindow window(kClass, kCaption);
  Watch(window);
  std::vector<std::unique_ptr<QLocalSocket>> idle;
  // A QLocalSocket can be neither copied nor moved, so the vector holds pointers. Keeping them in
  // it holds this side of the 40 connections open until the test ends.
  for (int i = 0; i < 40; ++i) {
    idle.push_back(std::make_unique<QLocalSocket>());
    idle.back()->connectToServer(window.SocketPath());
    ASSERT_TRUE(idle.back()->waitForConnected(1000));
  }
  QProcess helper;
  helper.start(SORVO_WINMSG_POST_HELPER,
               {QString::fromStdString(kClass), QString::fromStdString(kCaption), "send",
                QString::fromStdString(kPlayDrive), "0", "6900"});
  ASSERT_TRUE(helper.waitForStarted(5000));
  // Waits with the loop running instead of calling waitForFinished: in its send mode the helper
  // waits for the window's answer, which the window can give only while this thread's loop runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return helper.state() == QProcess::NotRunning; }, 10000));
  EXPECT_EQ(helper.exitCode(), 0) << "the sender got its answer";
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(received_, (std::vector<Received>{{playDrive_, 0, 6900}}));
}

TEST_F(WinMsgWindow, ASenderKnowsWhenItsMessageWasNotTakenIn) {
  // A listener that accepts connections and never reads or answers, as a hung window would.
  const std::string path =
      runtime_.file(QString::fromStdString(handover::SocketFileName(kClass, kCaption)))
          .toStdString();
  // Listens where the helper will look for a window of this class and caption, so the helper finds
  // one but never gets an answer.
  const int fd = test::SilentListener(path);
  ASSERT_GE(fd, 0);
  QProcess helper;
  helper.start(SORVO_WINMSG_POST_HELPER,
               {QString::fromStdString(kClass), QString::fromStdString(kCaption), "send",
                QString::fromStdString(kPlayDrive), "0", "6900"});
  // waitForFinished will do here, since nothing in this process has to answer the helper.
  EXPECT_TRUE(helper.waitForFinished(15000));
  // Not 2, because a window was found; the message just was not taken in.
  EXPECT_EQ(helper.exitCode(), 4);
  ::close(fd);
}

}  // namespace sorvo::platform
