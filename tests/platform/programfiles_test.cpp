// The program's own files (help file, demo disc) beside the executable or in the installed
// shared-files folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "platform/programfiles.h"
#include "support/tempdir.h"

using namespace sorvo;

namespace {

// The caller passes in the folder of the executable, so a temporary prefix with bin and share can
// stand for a build tree or an installation.
TEST(ProgramFilesTest, BesideTheExecutableFirstThenTheInstalledFolder) {
  struct Case {
    const char* name;
    bool beside;
    bool installed;
    const char* expected;  // relative to the prefix
  };
  const std::vector<Case> cases = {
      {"build tree", true, false, "bin/sorvocdplayer.hlp"},
      {"installed tree", false, true, "share/sorvocdplayer/sorvocdplayer.hlp"},
      {"both: the one beside wins", true, true, "bin/sorvocdplayer.hlp"},
      {"none: named where a build puts it", false, false, "bin/sorvocdplayer.hlp"},
  };
  for (const Case& c : cases) {
    // A new prefix for each case keeps the files of one case from being found in the next.
    test::TempDir prefix;
    const QString bin = prefix.file(QStringLiteral("bin"));
    const QString share = prefix.file(QStringLiteral("share/sorvocdplayer"));
    // Both folders exist in every case, so the result depends on the file alone and not on a
    // missing folder.
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(share));
    // Opening for writing creates an empty file, which is enough because only its presence counts.
    const auto create = [](const QString& path) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    if (c.beside) create(QDir(bin).filePath(QStringLiteral("sorvocdplayer.hlp")));
    if (c.installed) create(QDir(share).filePath(QStringLiteral("sorvocdplayer.hlp")));
    EXPECT_EQ(prefix.file(QString::fromLatin1(c.expected)),
              platform::ProgramFile(QStringLiteral("sorvocdplayer.hlp"), bin))
        << c.name;
  }
  // The folder is worked out from the path alone: up from bin to the prefix, then down into share.
  EXPECT_EQ(QStringLiteral("/usr/share/sorvocdplayer"),
            platform::InstalledDataFolder(QStringLiteral("/usr/bin")));
}

TEST(ProgramFilesTest, InstalledWhenTheWindowProgramLiesInTheLibraryFolderOnly) {
  struct Case {
    bool beside;
    bool inLibraryFolder;
    bool installed;
  };
  // The last case decides the order: a window program beside the executable marks a build tree
  // even if an installed copy exists too.
  for (const Case& c : std::vector<Case>{
           {false, false, false}, {true, false, false}, {false, true, true}, {true, true, false}}) {
    test::TempDir prefix;
    const QString bin = prefix.file(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    // The path is asked for before any file exists there. The check leaves the part between lib
    // and the program's folder open, so that lib64 or a subfolder for the architecture passes too.
    const QString installed = platform::InstalledWindowModule(bin);
    ASSERT_TRUE(installed.startsWith(prefix.file(QStringLiteral("lib"))) &&
                installed.contains(QStringLiteral("/sorvocdplayer/")))
        << installed.toStdString();
    // Pairs each flag with the place it stands for, so one loop body creates either file.
    for (const auto& [wanted, path] : {std::pair{c.beside, platform::WindowModuleBeside(bin)},
                                       std::pair{c.inLibraryFolder, installed}}) {
      if (!wanted) continue;
      // Only bin was made above; the library folder has to be created before a file can be opened
      // in it.
      ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(c.installed, platform::IsInstalledProgram(bin)) << c.beside << c.inLibraryFolder;
  }
}

}  // namespace
