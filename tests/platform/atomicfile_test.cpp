// Replacing the small files the program keeps: through a temporary file where the folder allows
// it, in place where it does not, never through another user's link, permissions kept.
#include "platform/atomicfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <string>

#include "support/tempdir.h"

namespace sorvo::platform {
namespace {

// Used as both user and group id: root gives the planted link to it, and child processes switch to
// it.
constexpr uid_t kOtherUser = 65534;

// The marker stands for any failure to open, and keeps that apart from an empty file.
std::string Read(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll().toStdString();
}

// A failed assertion leaves only this helper; the calling test carries on.
void Write(const std::string& path, const std::string& bytes) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, bytes, error)) << error;
}

// Runs action as another user in a child process (root only): folder permissions then apply.
int AsOtherUser(const std::function<bool()>& action) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The group changes first, since after setuid the process would lack the right to change it.
    // Exit code 2 keeps a failed switch apart from an action that returned false, which gives 1.
    // _exit skips the parent's exit handlers and static destructors in the child.
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(2);
    ::_exit(action() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal gives -1, which matches neither 0 nor 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_.file(name).toStdString(); }
  test::TempDir dir_;
};

TEST_F(AtomicFileTest, AReplacedFileKeepsItsPermissionsAndLeavesNothingBeside) {
  const std::string file = Path("np.txt");
  Write(file, "old line");
  // Set after the first write, so the second one has to carry the mode over to the new content.
  ASSERT_EQ(0, ::chmod(file.c_str(), 0640));
  Write(file, "new line");
  EXPECT_EQ("new line", Read(file));
  struct stat info {};
  ASSERT_EQ(0, ::stat(file.c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 07777);
  // Hidden entries are listed too, so a leftover temporary file with a leading dot would be seen.
  EXPECT_EQ(QStringList{"np.txt"},
            QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System));
}

TEST_F(AtomicFileTest, LinksAreFollowedOnlyWhenTheyAreOurs) {
  const std::string target = Path("mine.txt");
  const std::string link = Path("np.txt");
  Write(target, "mine");
  ASSERT_EQ(0, ::symlink(target.c_str(), link.c_str()));
  // Replacing the link itself would leave the target holding "mine".
  Write(link, "through our own link");
  EXPECT_EQ("through our own link", Read(target));
  struct stat info {};
  ASSERT_EQ(0, ::lstat(link.c_str(), &info));
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";

  if (::getuid() != 0) GTEST_SKIP() << "needs root to plant a link of another user";
  // lchown changes the owner of the link, where chown would follow it to the target.
  ASSERT_EQ(0, ::lchown(link.c_str(), kOtherUser, kOtherUser));
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(link, "planted", error));
  EXPECT_NE(error.find("другому пользователю"), std::string::npos) << error;
  EXPECT_EQ("through our own link", Read(target));
}

TEST_F(AtomicFileTest, AFileInAFolderWeMayNotWriteIsWrittenInPlace) {
  const std::string folder = Path("shared");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  ASSERT_EQ(0, ::chmod(dir_.path().toUtf8().constData(), 0755));  // the other user may look in
  const std::string file = folder + "/np.txt";
  // Longer than "new" on purpose: writing in place without cutting the file would leave "newonger
  // old line".
  Write(file, "a longer old line");
  ASSERT_EQ(0, ::chmod(file.c_str(), 0666));
  // With the file at 0666 and the folder at 0755, another user may write the file but can't create
  // one beside it.
  ASSERT_EQ(0, ::chmod(folder.c_str(), 0755));
  const auto write = [&](bool fallback) {
    std::string error;
    return WriteFileAtomically(file, "new", error, {.inPlaceFallback = fallback});
  };
  // Folder permissions don't hold root back, so the writes run in a child. Exit code 1 means the
  // write was refused, 0 that it succeeded.
  if (::getuid() == 0) {
    EXPECT_EQ(1, AsOtherUser([&] { return write(false); })) << "no temporary file can be made";
    EXPECT_EQ(0, AsOtherUser([&] { return write(true); }));
  } else {
    // The owner gives up its own write permission on the folder, and gets it back afterwards so
    // that the contents can be removed.
    ASSERT_EQ(0, ::chmod(folder.c_str(), 0555));
    EXPECT_FALSE(write(false));
    EXPECT_TRUE(write(true));
    ::chmod(folder.c_str(), 0755);
  }
  EXPECT_EQ("new", Read(file));
  struct stat info {};
  ASSERT_EQ(0, ::stat(file.c_str(), &info));
  EXPECT_EQ(0666u, info.st_mode & 07777);
}

TEST_F(AtomicFileTest, AFileWeMayNotReadIsToldAsSuch) {
  ASSERT_EQ(0, ::chmod(dir_.path().toUtf8().constData(), 0755));  // the other user may look in
  const std::string file = Path("closed.txt");
  Write(file, "secret");
  ASSERT_EQ(0, ::chmod(file.c_str(), 0600));
  // Both conditions fold into one bool, because a child process can report only its exit code.
  const auto readIsRefusedAsRead = [&] {
    std::string error;
    return !ReadRegularFile(file, 1024, error) && error == "нет прав на чтение";
  };
  if (::getuid() == 0) {
    EXPECT_EQ(0, AsOtherUser(readIsRefusedAsRead));
  } else {
    ASSERT_EQ(0, ::chmod(file.c_str(), 0200));
    EXPECT_TRUE(readIsRefusedAsRead());
  }
}

TEST_F(AtomicFileTest, SpecialFilesAreNeitherReadNorWritten) {
  // Opening a FIFO for reading normally blocks until a writer appears, so a reader that opened it
  // like a plain file could hang here.
  const std::string fifo = Path("fifo");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  std::string error;
  EXPECT_FALSE(ReadRegularFile(fifo, 1024, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(WriteFileAtomically(fifo, "x", error));
  // The same error string is reused after the failures above, so the check for empty also shows
  // that old text is cleared.
  EXPECT_FALSE(ReadRegularFile(Path("missing"), 1024, error));
  EXPECT_TRUE(error.empty()) << "a missing file is no error";
  Write(Path("big"), std::string(2048, 'x'));
  // Twice the limit of 1024: the read is refused rather than cut short, and the error gives the
  // actual size.
  EXPECT_FALSE(ReadRegularFile(Path("big"), 1024, error));
  EXPECT_NE(error.find("2048"), std::string::npos) << error;
}

}  // namespace
}  // namespace sorvo::platform
