// The claim on a window's name while a start decides whether it becomes that window, handed on
// within the process from the program's entry to its window program.
#include "handover/client.h"

#include <gtest/gtest.h>

#include <QDir>

#include "support/tempdir.h"

namespace sorvo::handover {
namespace {

TEST(NameClaim, AClaimHandedOnStaysHeldUntilReleased) {
  const test::TempDir folder;
  const std::string path = QDir(folder.path()).filePath(QStringLiteral("w.sock")).toStdString();
  std::string why;
  ASSERT_EQ(ClaimWindowName(path, 0, why), NameClaim::Claimed) << why;

  const int descriptor = TakeWindowNameClaim(path);
  ASSERT_GE(descriptor, 0);
  EXPECT_EQ(TakeWindowNameClaim(path), -1) << "taken once";
  // No longer recorded, but still held: a new claim meets the lock.
  EXPECT_EQ(ClaimWindowName(path, 30, why), NameClaim::Busy);

  AdoptWindowNameClaim(path, descriptor);
  EXPECT_EQ(ClaimWindowName(path, 0, why), NameClaim::Claimed) << "held again as one's own";
  ReleaseWindowName(path);
  EXPECT_EQ(TakeWindowNameClaim(path), -1);
  // Released: anyone may claim it now.
  EXPECT_EQ(ClaimWindowName(path, 0, why), NameClaim::Claimed) << why;
  ReleaseWindowName(path);
}

TEST(NameClaim, NoFolderWhenTheLockCannotBeMade) {
  std::string why;
  EXPECT_EQ(ClaimWindowName("/nonexistent-folder/w.sock", 0, why), NameClaim::NoFolder);
  EXPECT_NE(why.find("/nonexistent-folder/w.sock.lock"), std::string::npos) << why;
  EXPECT_EQ(ClaimWindowName("", 0, why), NameClaim::NoFolder);
}

}  // namespace
}  // namespace sorvo::handover
