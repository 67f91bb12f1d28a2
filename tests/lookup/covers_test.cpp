// The covers kept beside the catalogue: what a picture from outside must be to be taken, and how
// it is kept.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include "disc/cditems.h"
#include "lookup/covers.h"
#include "lookup/testpictures.h"
#include "support/tempdir.h"

namespace sorvo::lookup {
namespace {

using test::ClaimingSides;
using test::Encoded;
using test::Filled;

class CoversTest : public ::testing::Test {
 protected:
  // The catalogue folder is set for the whole process, so each test points it at its own temporary
  // folder and starts without covers.
  void SetUp() override { disc::TCD::SetCatalogueFolder(catalogue.path()); }
  // This runs before the members are destroyed, so the setting is withdrawn while the folder's
  // object still exists.
  void TearDown() override { disc::TCD::SetCatalogueFolder(QString()); }

  test::TempDir catalogue;
};

TEST_F(CoversTest, APictureIsKeptPerDiscScaledDownAsJpeg) {
  EXPECT_TRUE(KeptCoverFile(QStringLiteral("370FCE16")).isEmpty());
  QString why;
  ASSERT_TRUE(KeepCover(QStringLiteral("370FCE16"), Encoded(Filled(800, 600), "PNG"), why))
      << why.toStdString();
  const QString kept = KeptCoverFile(QStringLiteral("370FCE16"));
  EXPECT_EQ(kept, catalogue.file(QStringLiteral("covers/370FCE16.jpg")));
  QImageReader reader(kept);
  EXPECT_EQ(reader.format(), QByteArray("jpeg"));
  // The longer side is brought down to 500 and the proportions are kept: 800 x 600 times 0.625
  // gives 500 x 375.
  EXPECT_EQ(reader.size(), QSize(500, 375));
  EXPECT_TRUE(KeptCoverFile(QStringLiteral("370FCE17")).isEmpty());

  // A small JPEG stays as large as it is, and replaces the one kept.
  ASSERT_TRUE(KeepCover(QStringLiteral("370FCE16"), Encoded(Filled(250, 250), "JPEG"), why));
  // A new reader is needed here, because the first one was opened on the picture that has since
  // been replaced.
  EXPECT_EQ(QImageReader(kept).size(), QSize(250, 250));
}

TEST_F(CoversTest, WhatIsNoSoundPictureIsRefusedUndecodedAndNothingIsKept) {
  const QByteArray png = Encoded(Filled(64, 64), "PNG");
  // The last three cases begin as PNG does, so they must fail on later checks. 6000 x 6000 claims
  // 36 million pixels though neither side is extreme, and the cut file still has its beginning but
  // lacks its end.
  const struct {
    const char* what;
    QByteArray bytes;
    QString why;
  } cases[] = {
      {"nothing", {}, QStringLiteral("Обложка не принята: файл пуст или слишком велик.")},
      {"text", "<html>not found</html>",
       QStringLiteral("Обложка не принята: это не рисунок PNG или JPEG.")},
      {"another format", Encoded(Filled(16, 16), "BMP"),
       QStringLiteral("Обложка не принята: это не рисунок PNG или JPEG.")},
      {"huge sides", ClaimingSides(100000, 100000),
       QStringLiteral("Обложка не принята: рисунок слишком велик.")},
      {"too many pixels", ClaimingSides(6000, 6000),
       QStringLiteral("Обложка не принята: рисунок слишком велик.")},
      {"cut off", png.left(png.size() / 2),
       QStringLiteral("Обложка не принята: рисунок повреждён.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString why;
    // All cases use one disc identity, so a file left behind by any of them would show in the
    // check after it.
    EXPECT_FALSE(KeepCover(QStringLiteral("370FCE16"), c.bytes, why));
    EXPECT_EQ(why, c.why);
    EXPECT_TRUE(KeptCoverFile(QStringLiteral("370FCE16")).isEmpty());
  }
}

TEST_F(CoversTest, TheUsersFileIsTakenLikeAFetchedPicture) {
  const QString picture = catalogue.file(QStringLiteral("mine.png"));
  // The test's own picture must be written first, or a refusal below would say nothing about the
  // code under test.
  ASSERT_TRUE(Filled(300, 300).save(picture, "PNG"));
  QString why;
  ASSERT_TRUE(KeepCoverFromFile(QStringLiteral("ABC"), picture, why)) << why.toStdString();
  EXPECT_FALSE(KeptCoverFile(QStringLiteral("ABC")).isEmpty());
  // The same string receives the new reason, and only its beginning is compared.
  EXPECT_FALSE(
      KeepCoverFromFile(QStringLiteral("ABC"), catalogue.file(QStringLiteral("none.png")), why));
  EXPECT_TRUE(why.startsWith(QStringLiteral("Не удалось прочитать файл")));
}

}  // namespace
}  // namespace sorvo::lookup
