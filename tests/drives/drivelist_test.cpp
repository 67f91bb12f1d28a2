// The entries of a drive list that cannot serve: each kept with the user's reason for it, in
// Russian, beside the good entries that are used.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "diag/diagnostics.h"
#include "drives/drivetable.h"
#include "drives/imagesource.h"
#include "support/image_testdisc.h"
#include "support/tempdir.h"
#include "support/testfiles.h"

namespace sorvo::drives {
namespace {

TEST(DriveListTest, EachSkippedEntryIsKeptWithARussianReason) {
  const test::TempDir dir;
  const std::string folder = dir.path().toStdString();
  const std::string good = test::WriteTestImage(folder, {{{75, 441}}, "", false}, "good");
  const std::string noData = test::WriteTestImage(folder, {{{75, 441}}, "", false}, "nodata");
  std::filesystem::remove(folder + "/nodata.bin");
  ASSERT_TRUE(test::WriteFileBytes(folder + "/song.mp3", "ID3"));
  struct Case {
    std::string entry;
    std::string reason;  // a part of the reason given
  };
  const std::vector<Case> skipped = {
      {"X=sim:1", "не вида «X:=источник»"},
      {"1:=sim:1000", "«1» — не буква дисковода"},
      {"F:=sim:12a", "«12a» — не длина дорожки"},
      {"e:=sim:5", "дисковод E: уже задан"},
      {"H:=", "не указан источник"},
      {"J:=simfile:", "не указан файл диска"},
      {"K:=" + folder + "/absent.cue", "образ диска " + folder + "/absent.cue не найден"},
      {"L:=" + noData, "называет файл данных " + folder + "/nodata.bin, которого нет"},
      {"M:=/dev/null", "/dev/null — устройство или особый файл, а не файл образа диска"},
      {"N:=" + folder, "— папка, а не файл образа диска"},
      {"O:=" + folder + "/song.mp3", "— не образ диска (.cue, .toc или .nrg)"},
  };
  std::string list = "E:=sim:1000;G:=" + good;
  for (const Case& c : skipped) list += ";" + c.entry;

  DriveTable::Instance().Clear();
  const diag::Capture notes;
  EXPECT_EQ(2, DriveTable::Instance().AddFromDriveList(list));
  EXPECT_EQ((std::vector<char>{'E', 'G'}), DriveTable::Instance().Letters());
  const std::vector<SkippedDriveEntry> entries = DriveTable::Instance().SkippedEntries();
  ASSERT_EQ(skipped.size(), entries.size());
  for (std::size_t i = 0; i < skipped.size(); ++i) {
    EXPECT_EQ(skipped[i].entry, entries[i].entry);
    EXPECT_NE(entries[i].reason.find(skipped[i].reason), std::string::npos)
        << skipped[i].entry << ": " << entries[i].reason;
  }
  // Each is also noted for the log, once.
  EXPECT_EQ(skipped.size(), notes.Entries().size());

  DriveTable::Instance().Clear();
  EXPECT_TRUE(DriveTable::Instance().SkippedEntries().empty());
}

// An image named on the command line or by a later start becomes a drive of its own on the first
// free letter, once however it is named, and one that cannot serve gets no drive and a reason.
TEST(DriveListTest, AnImageToOpenIsADriveOfItsOwnOnce) {
  const test::TempDir dir;
  const std::string folder = dir.path().toStdString();
  const std::string listed = test::WriteTestImage(folder, {{{75, 441}}, "", false}, "listed");
  const std::string opened = test::WriteTestImage(folder, {{{75, 882}}, "", false}, "opened");
  std::filesystem::create_symlink(opened, folder + "/link.cue");
  DriveTable::Instance().Clear();
  ASSERT_EQ(2, DriveTable::Instance().AddFromDriveList("D:=sim:1000;F:=" + listed));

  std::string reason;
  EXPECT_EQ('F', DriveTable::Instance().AddImage(folder + "/./listed.cue", reason)) << reason;
  EXPECT_EQ('E', DriveTable::Instance().AddImage(opened, reason)) << reason;
  EXPECT_EQ('E', DriveTable::Instance().AddImage(folder + "/link.cue", reason)) << reason;
  EXPECT_EQ((std::vector<char>{'D', 'E', 'F'}), DriveTable::Instance().Letters());

  const diag::Capture notes;
  EXPECT_EQ(0, DriveTable::Instance().AddImage(folder + "/absent.cue", reason));
  EXPECT_NE(reason.find("образ диска " + folder + "/absent.cue не найден"), std::string::npos)
      << reason;
  EXPECT_EQ(0, DriveTable::Instance().AddImage(folder, reason));
  EXPECT_NE(reason.find("— папка, а не файл образа диска"), std::string::npos) << reason;
  EXPECT_EQ((std::vector<char>{'D', 'E', 'F'}), DriveTable::Instance().Letters());
  EXPECT_TRUE(DriveTable::Instance().SkippedEntries().empty()) << "told by the caller, not listed";

  // Every letter taken: no drive, and the reason says so.
  std::string all;
  for (char letter = 'G'; letter <= 'Z'; ++letter) all += std::string(1, letter) + ":=sim:1;";
  DriveTable::Instance().AddFromDriveList(all);
  const std::string another = test::WriteTestImage(folder, {{{75, 441}}, "", false}, "another");
  EXPECT_EQ(0, DriveTable::Instance().AddImage(another, reason));
  EXPECT_NE(reason.find("не осталось свободной буквы"), std::string::npos) << reason;
  DriveTable::Instance().Clear();
}

// An image this user may not read is told as such, not as a sheet without data. Root reads
// everything, so there the check runs as another user in a child process.
TEST(DriveListTest, AnImageTheUserMayNotReadIsUnreadable) {
  const test::TempDir dir;
  const std::string folder = dir.path().toStdString();
  const std::string image = test::WriteTestImage(folder, {{{75, 441}}, "", false}, "private");
  namespace fs = std::filesystem;
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(image, fs::perms::none);
  const auto saysUnreadable = [&image] {
    std::string error;
    return !OpenImageWithoutProbe(image, error) &&
           error == "образ диска " + image + " не читается: нет прав на чтение";
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(saysUnreadable());
    return;
  }
  constexpr uid_t kNobody = 65534;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    ::_exit(saysUnreadable() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace sorvo::drives
