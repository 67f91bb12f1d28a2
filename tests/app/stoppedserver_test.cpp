// The real program keeps answering while its sound server is stopped (SIGSTOP, as a hung server
// is): later starts that stop, seek and play are each taken in at once, and the program still
// ends cleanly once asked.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include "support/image_testdisc.h"
#include "support/imageprogram.h"
#include "support/onscreen.h"
#include "support/privatepulse.h"

namespace {

using sorvo::test::PrivatePulse;

TEST(StoppedServerTest, TheProgramTakesCommandsInWhileItsServerIsStopped) {
  PrivatePulse pulse;
  ASSERT_TRUE(pulse.Error().isEmpty()) << pulse.Error().toStdString();
  sorvo::test::TestImage disc;
  disc.tracks = {{.sectors = 750}, {.sectors = 750, .hz = 880}};
  sorvo::test::ImageProgram start(pulse, disc);
  // The output the program picks by itself.
  start.environment.remove(QStringLiteral("SORVOCDPLAYER_OUTPUT"));
  const QProcessEnvironment& environment = start.environment;
  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  start.Start(program, {QStringLiteral("/PLAY"), QStringLiteral("E:\\Track01.cda")});
  ASSERT_TRUE(program.waitForStarted(10000));
  const QDeadlineTimer deadline(30000);
  while (!pulse.Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")})
              .contains(QStringLiteral("Corked: no"))) {
    ASSERT_FALSE(deadline.hasExpired()) << "the program does not play";
    ASSERT_EQ(QProcess::Running, program.state());
    QThread::msleep(50);
  }

  pulse.Freeze();
  // A later start is taken in only by a window that answers; each of these stops the play and
  // starts another, which the stopped server cannot hold up.
  for (const char* command : {"/PLAY", "/GOTO", "/PLAY"}) {
    SCOPED_TRACE(command);
    QProcess later;
    later.setProcessEnvironment(environment);
    later.start(sorvo::test::ProgramPath(),
                {QString::fromLatin1(command), QStringLiteral("E:\\Track02.cda")});
    const bool ended = later.waitForStarted(10000) && later.waitForFinished(20000);
    if (!ended) later.kill();
    EXPECT_TRUE(ended) << "the later start did not end";
    EXPECT_EQ(0, later.exitCode()) << later.readAllStandardError().toStdString();
  }
  EXPECT_EQ(QProcess::Running, program.state());

  program.terminate();
  const bool ended = program.waitForFinished(10000);
  pulse.Thaw();
  if (!ended) program.waitForFinished(60000);
  EXPECT_TRUE(ended) << "the program waited for the stopped server to end";
  EXPECT_EQ(0, program.exitCode());
}

}  // namespace
