// The quit signals against a real second process: a window thread that takes the request up
// ends in order however long that takes; one that never does still ends.
#include <gtest/gtest.h>

#include <QProcess>
#include <csignal>

#include "platform/quitsignals.h"

namespace sorvo::platform {
namespace {

TEST(QuitSignalTest, AQuitThatIsTakenUpEndsInOrderAndAFrozenWindowThreadStillEnds) {
  const struct {
    const char* mode;
    QProcess::ExitStatus status;
    int code;
  } cases[] = {
      {"slow-quit", QProcess::NormalExit, 0},
      {"frozen", QProcess::CrashExit, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    QProcess helper;
    helper.start(QStringLiteral(SORVO_QUITSIGNAL_HELPER), {QString::fromLatin1(c.mode)});
    ASSERT_TRUE(helper.waitForReadyRead(10000));
    ASSERT_EQ(helper.readLine().trimmed(), "ready");
    helper.terminate();
    const int enough = static_cast<int>(kQuitTakeUpSeconds + 1) * 1000 + 20000;
    ASSERT_TRUE(helper.waitForFinished(enough)) << "SIGTERM did not end the program";
    EXPECT_EQ(helper.exitStatus(), c.status);
    EXPECT_EQ(helper.exitCode(), c.code);
  }
}

}  // namespace
}  // namespace sorvo::platform
