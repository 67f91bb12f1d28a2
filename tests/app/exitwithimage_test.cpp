// The real program with a disc image in a drive ends cleanly: the image drive's sound output is
// open on a private sound server while the program runs, and closing the program tears it down
// without touching what is already gone (a sanitized build aborts on any such access), also at
// once when the server was stopped meanwhile. Ended in order, it leaves nothing of its own
// behind (a sanitized build reports what is left).
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include "support/image_testdisc.h"
#include "support/imageprogram.h"
#include "support/privatepulse.h"

namespace {

using sorvo::test::PrivatePulse;

// Whether the server holds a stream of the program, and one that plays when asked.
bool HasStream(const PrivatePulse& pulse, bool playing) {
  const QString list = pulse.Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
  if (!list.contains(QStringLiteral("Sorvo CD-Player"))) return false;
  return !playing || list.contains(QStringLiteral("Corked: no"));
}

TEST(ProgramExitTest, ClosesCleanlyWithAnImageWhoseOutputIsOpen) {
  PrivatePulse pulse;
  ASSERT_TRUE(pulse.Error().isEmpty()) << pulse.Error().toStdString();
  sorvo::test::TestImage disc;
  disc.tracks = {{.sectors = 750}, {.sectors = 750, .hz = 880}};
  sorvo::test::ImageProgram start(pulse, disc);
  const QString sanitizerOptions = start.environment.value(QStringLiteral("ASAN_OPTIONS"));

  struct Case {
    const char* name;
    bool playing;
    bool serverStopped;  // SIGSTOP before the close: a hung server
  };
  for (const Case& when : {Case{"stopped", false, false}, Case{"playing", true, false},
                           Case{"playing on a stopped server", true, true}}) {
    SCOPED_TRACE(when.name);
    const bool whilePlaying = when.playing;
    // A stopped server may keep a thread of the program waiting at the end, holding what it has.
    start.environment.insert(
        QStringLiteral("ASAN_OPTIONS"),
        sanitizerOptions + (when.serverStopped ? QStringLiteral(":detect_leaks=0")
                                               : QStringLiteral(":detect_leaks=1")));
    QProcess program;
    start.Start(program, whilePlaying ? QStringList{QStringLiteral("/PLAY"),
                                                    QStringLiteral("E:\\Track01.cda")}
                                      : QStringList{});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The drive opens its output once it sees the disc; the program then holds a stream, which
    // plays after /PLAY.
    const QDeadlineTimer deadline(30000);
    while (!HasStream(pulse, whilePlaying)) {
      ASSERT_FALSE(deadline.hasExpired()) << "no stream on the server";
      ASSERT_EQ(QProcess::Running, program.state()) << program.readAllStandardError().toStdString();
      QThread::msleep(50);
    }

    if (when.serverStopped) pulse.Freeze();
    program.terminate();
    const bool ended = program.waitForFinished(when.serverStopped ? 10000 : 20000);
    pulse.Thaw();
    ASSERT_TRUE(ended || program.waitForFinished(60000)) << "the program did not end";
    EXPECT_TRUE(ended) << "the program waited for the stopped server to end";
    const std::string errors = program.readAllStandardError().toStdString();
    EXPECT_EQ(QProcess::NormalExit, program.exitStatus()) << errors;
    EXPECT_EQ(0, program.exitCode()) << errors;
    EXPECT_EQ(std::string::npos, errors.find("Sanitizer")) << errors;
    EXPECT_EQ(std::string::npos, errors.find("runtime error")) << errors;
  }
}

}  // namespace
