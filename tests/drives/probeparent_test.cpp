// The image probe ends with the player that started it: a parent-death signal armed at its start,
// checked against a player that had already ended, and a CPU limit.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "drives/imageprobe.h"

namespace sorvo::drives {
namespace {

// A process that has ended, or only waits to be reaped.
bool Ended(pid_t process) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');
  return close >= 0 && text.mid(close + 2, 1) == "Z";
}

// Forks a "player" that forks a "probe"; the probe ties itself to the player and reports its
// process id and whether the tie held on `report`. With playerEndsFirst the player ends before
// the probe ties itself, else once the probe has.
pid_t StartPlayerAndProbe(bool playerEndsFirst, int report) {
  const pid_t player = ::fork();
  if (player != 0) return player;
  const pid_t self = ::getpid();
  char name[24];
  const int length = std::snprintf(name, sizeof name, "%d", self);
  if (length <= 0) ::_exit(2);
  int tied[2];
  if (::pipe(tied) != 0) ::_exit(2);
  const pid_t probe = ::fork();
  if (probe == 0) {
    ::close(tied[0]);
    if (playerEndsFirst) {
      for (int i = 0; i < 500 && ::getppid() == self; ++i) ::usleep(10000);
    }
    const pid_t me = ::getpid();
    const char held = TieProbeToParent(name) ? 'y' : 'n';
    if (::write(report, &me, sizeof me) != sizeof me || ::write(report, &held, 1) != 1) ::_exit(2);
    if (::write(tied[1], &held, 1) != 1) ::_exit(2);
    if (held == 'n') ::_exit(kProbeOrphaned);
    for (;;) ::pause();  // a probe that hangs
  }
  ::close(tied[1]);
  if (!playerEndsFirst) {
    char held = 0;
    if (::read(tied[0], &held, 1) != 1) ::_exit(2);
  }
  ::_exit(0);
}

TEST(ProbeParent, AHangingProbeEndsWithItsPlayer) {
  int report[2];
  ASSERT_EQ(0, ::pipe(report));
  const pid_t player = StartPlayerAndProbe(false, report[1]);
  ::close(report[1]);
  pid_t probe = 0;
  char held = 0;
  ASSERT_EQ(static_cast<ssize_t>(sizeof probe), ::read(report[0], &probe, sizeof probe));
  ASSERT_EQ(1, ::read(report[0], &held, 1));
  ::close(report[0]);
  EXPECT_EQ('y', held);
  int status = 0;
  ASSERT_EQ(player, ::waitpid(player, &status, 0));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Ended(probe) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(Ended(probe)) << "the probe outlived its player";
  if (!Ended(probe)) ::kill(probe, SIGKILL);
}

TEST(ProbeParent, AProbeWhosePlayerEndedBeforeItBeganDoesNotRun) {
  int report[2];
  ASSERT_EQ(0, ::pipe(report));
  const pid_t player = StartPlayerAndProbe(true, report[1]);
  ::close(report[1]);
  int status = 0;
  ASSERT_EQ(player, ::waitpid(player, &status, 0));
  pid_t probe = 0;
  char held = 0;
  ASSERT_EQ(static_cast<ssize_t>(sizeof probe), ::read(report[0], &probe, sizeof probe));
  ASSERT_EQ(1, ::read(report[0], &held, 1));
  ::close(report[0]);
  EXPECT_EQ('n', held);

  // The probe program itself, named a player that has ended: it ends at once, saying nothing.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(ended, ::waitpid(ended, &status, 0));
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kProbeParentVariable), QString::number(ended));
  run.setProcessEnvironment(environment);
  run.start(QString::fromStdString(ImageProbeProgram()), {QStringLiteral("/nowhere/disc.cue")});
  ASSERT_TRUE(run.waitForFinished(10000));
  EXPECT_EQ(kProbeOrphaned, run.exitCode());
  EXPECT_TRUE(run.readAllStandardOutput().isEmpty());
}

TEST(ProbeParent, AProbeHasACpuLimit) {
  const pid_t child = ::fork();
  if (child == 0) {
    TieProbeToParent(nullptr);
    rlimit cpu{};
    ::getrlimit(RLIMIT_CPU, &cpu);
    ::_exit(cpu.rlim_cur == static_cast<rlim_t>(kProbeCpuSeconds) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace sorvo::drives
