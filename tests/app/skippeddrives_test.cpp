// The real program on a private X server, with entries of its drive list that cannot serve: one
// message box lists them once the main window is on the screen, the Esc key closes it, and the
// player runs on without telling them again.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include "support/onscreen.h"

namespace {

using sorvo::test::ShownWindows;
using sorvo::test::XdoTool;

using SkippedDrivesOnScreenTest = sorvo::test::OnScreenTest;

TEST_F(SkippedDrivesOnScreenTest, OneBoxAfterTheWindowShowsAndEscClosesIt) {
  ASSERT_TRUE(StartProgram(QStringLiteral("E:=sim:60000;X=sim:1;F:=") +
                           runtime.file(QStringLiteral("absent.cue"))));

  // The main window's title begins with its caption; the box carries the program's name alone.
  const QString mainTitle = QStringLiteral("^Проигрыватель компакт-дисков");
  const QString boxTitle = QStringLiteral("^Sorvo CD-Player$");
  QStringList boxes;
  const QDeadlineTimer deadline(30000);
  while ((boxes = ShownWindows(x.Display(), boxTitle)).isEmpty()) {
    ASSERT_FALSE(deadline.hasExpired()) << "no box";
    ASSERT_EQ(QProcess::Running, program.state()) << program.readAllStandardError().toStdString();
    QThread::msleep(50);
  }
  ASSERT_EQ(1, boxes.size());
  EXPECT_EQ(1, ShownWindows(x.Display(), mainTitle).size()) << "the main window shows with it";

  XdoTool(x.Display(), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), boxes.front()});
  XdoTool(x.Display(), {QStringLiteral("key"), QStringLiteral("Escape")});
  const QDeadlineTimer closing(10000);
  while (!ShownWindows(x.Display(), boxTitle).isEmpty()) {
    ASSERT_FALSE(closing.hasExpired()) << "Esc left the box open";
    QThread::msleep(50);
  }
  // A few disc checks later the player still runs and has told nothing again.
  QThread::msleep(2500);
  EXPECT_EQ(QProcess::Running, program.state());
  EXPECT_TRUE(ShownWindows(x.Display(), boxTitle).isEmpty());
  EXPECT_EQ(1, ShownWindows(x.Display(), mainTitle).size());
}

// The only entry of the list skipped: the device cannot be opened, which is said before the
// window shows, and the box with the entry's reason still follows once the window is there.
TEST_F(SkippedDrivesOnScreenTest, TheOnlyEntrySkippedIsToldAfterTheDeviceBox) {
  ASSERT_TRUE(StartProgram(QStringLiteral("F:=") + runtime.file(QStringLiteral("absent.cue"))));
  const QString mainTitle = QStringLiteral("^Проигрыватель компакт-дисков");
  const QString boxTitle = QStringLiteral("^Sorvo CD-Player$");
  const auto closeTheBox = [&](const char* which) {
    QStringList boxes;
    const QDeadlineTimer deadline(30000);
    while ((boxes = ShownWindows(x.Display(), boxTitle)).isEmpty()) {
      ASSERT_FALSE(deadline.hasExpired()) << "no " << which;
      ASSERT_EQ(QProcess::Running, program.state()) << program.readAllStandardError().toStdString();
      QThread::msleep(50);
    }
    ASSERT_EQ(1, boxes.size()) << which;
    XdoTool(x.Display(), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), boxes.front()});
    XdoTool(x.Display(), {QStringLiteral("key"), QStringLiteral("Escape")});
    const QDeadlineTimer closing(10000);
    while (ShownWindows(x.Display(), boxTitle).contains(boxes.front())) {
      ASSERT_FALSE(closing.hasExpired()) << "Esc left the " << which << " open";
      QThread::msleep(50);
    }
  };
  ASSERT_NO_FATAL_FAILURE(closeTheBox("device box"));
  ASSERT_NO_FATAL_FAILURE(closeTheBox("box of skipped entries"));
  EXPECT_EQ(1, ShownWindows(x.Display(), mainTitle).size());
  QThread::msleep(2500);
  EXPECT_EQ(QProcess::Running, program.state());
  EXPECT_TRUE(ShownWindows(x.Display(), boxTitle).isEmpty()) << "told once";
}

}  // namespace
