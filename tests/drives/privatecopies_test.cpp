// The folders of private copies: in the user's own runtime folder, not the shared temp
// directory, and the copies of processes that died are cleared by the next one.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <filesystem>
#include <fstream>

#include "drives/imagesource.h"

#include "drives/privatecopies.h"
#include "support/tempdir.h"

namespace sorvo::drives {
namespace {

namespace fs = std::filesystem;

// The number of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(PrivateCopies, LieInTheRuntimeFolderAndLeftoversOfDeadProcessesAreCleared) {
  const test::TempDir runtime;
  const test::TempDir tmp;
  const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
  const QByteArray savedTmp = qgetenv("TMPDIR");
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  qputenv("TMPDIR", tmp.path().toUtf8());
  const fs::path ours = fs::path(runtime.path().toStdString()) / "sorvocdplayer";
  fs::create_directories(ours);
  fs::permissions(ours, fs::perms::owner_all, fs::perm_options::replace);
  const fs::path dead = ours / ("copy-" + std::to_string(EndedProcess()) + "-abcdef");
  const fs::path living = ours / ("copy-" + std::to_string(::getppid()) + "-abcdef");
  const fs::path other = ours / "notes";
  for (const fs::path& folder : {dead, living, other}) fs::create_directories(folder / "inside");

  std::string error;
  const fs::path made = MakePrivateCopyFolder(error);
  EXPECT_EQ(made.parent_path(), ours) << error;
  EXPECT_TRUE(fs::is_directory(made));
  EXPECT_FALSE(fs::exists(dead)) << "the copies of a process that died";
  EXPECT_TRUE(fs::exists(living)) << "the copies of a process that runs";
  EXPECT_TRUE(fs::exists(other)) << "what is not ours";
  EXPECT_TRUE(QDir(tmp.path()).isEmpty()) << "nothing in the shared temp directory";

  qputenv("XDG_RUNTIME_DIR", savedRuntime);
  qputenv("TMPDIR", savedTmp);
}

// libcdio is handed a copy of a cdrdao TOC with absolute file names: the copy lies among the
// private copies, so that a process killed while libcdio reads it leaves it for the next one to
// clear, never in the shared temp directory.
TEST(PrivateCopies, ACdrdaoTocIsReadFromAPrivateCopy) {
  const test::TempDir runtime;
  const test::TempDir tmp;
  const test::TempDir images;
  const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
  const QByteArray savedTmp = qgetenv("TMPDIR");
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  qputenv("TMPDIR", tmp.path().toUtf8());
  const std::string toc = images.file(QStringLiteral("disc.toc")).toStdString();
  std::ofstream(images.file(QStringLiteral("disc.bin")).toStdString(), std::ios::binary)
      << std::string(2352 * 150, '\0');
  std::ofstream(toc) << "CD_DA\nTRACK AUDIO\nFILE \"disc.bin\" 0 00:02:00\n";
  // What was made in the temp directory, also when it is gone again.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, tmp.path().toUtf8().constData(), IN_CREATE), 0);

  std::string error;
  EXPECT_NE(OpenImageWithoutProbe(toc, error), nullptr) << error;
  char events[4096];
  EXPECT_LE(::read(watch, events, sizeof events), 0) << "something was made in the temp directory";
  ::close(watch);
  EXPECT_TRUE(QDir(runtime.file(QStringLiteral("sorvocdplayer")))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                  .isEmpty())
      << "the copy goes once libcdio has read it";

  qputenv("XDG_RUNTIME_DIR", savedRuntime);
  qputenv("TMPDIR", savedTmp);
}

}  // namespace
}  // namespace sorvo::drives
