// The disc catalogue file.
#include <gtest/gtest.h>

#include <QFile>

#include "discfixture.h"
#include "platform/codepage.h"
#include "support/replacecounter.h"
#include "support/testfiles.h"

using namespace sorvo;
using namespace sorvo::platform;
using namespace sorvo::drives;

namespace {

// Each test starts with the catalogue disc in the drive. A test usually writes through one model
// and checks through a fresh one, so that what it compares has been through the file and not just
// through memory.
class CatalogueTest : public test::DiscFixture {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    InsertCatalogueDisc();
  }
  // A missing file comes back from the reader as the text "<missing>" and is turned into an empty
  // array here, so a missing and an empty file look alike. Tests that must tell them apart ask
  // QFile::exists.
  QByteArray FileBytes(const QString& name) {
    const std::string bytes = test::ReadFileBytes(catalogue.file(name));
    return bytes == "<missing>" ? QByteArray() : QByteArray::fromStdString(bytes);
  }
  // The text is stored as Windows-1251, one byte per Cyrillic letter, as the catalogue expects. A
  // failed ASSERT leaves only this helper; the calling test runs on.
  void WriteFile(const QString& name, const QString& text) {
    ASSERT_TRUE(test::WriteFileBytes(catalogue.file(name), Utf8ToCp1251(text.toStdString())));
  }
  // Gives a model that knows only what the disc itself tells; the stored file is not consulted.
  std::unique_ptr<disc::TCD> Read() {
    auto cd = std::make_unique<disc::TCD>();
    cd->ReadTOC(deviceId);
    return cd;
  }
  // The table of contents has to be read first: it sets Ident, which names the file and must match
  // the Ident inside it.
  std::unique_ptr<disc::TCD> Load() {
    auto cd = Read();
    cd->LoadCatalogue();
    return cd;
  }
};

TEST_F(CatalogueTest, SaveCatalogueWritesTheExactFile) {
  auto cd = Read();
  cd->SetYear(QStringLiteral("1999"));
  cd->Tracks.Items(0).SetTitle(QStringLiteral("Вступление"));
  cd->Order = {3, 1, -1};
  cd->SaveCatalogue();
  // Compared byte for byte, so key order, CRLF ends and the blank after -1 all count. Fields that
  // were never set are written with their default names, but comments are written empty. No
  // Deemphasis key appears, because the switch was never turned off.
  const QString expected = QStringLiteral(
      "[Disc]\r\nIdent=2C1E0A03\r\nUPC=-1\r\nTitle=Неизвестный альбом\r\n"
      "Artist=Неизвестный исполнитель\r\nYear=1999\r\nComment=\r\nPlaylist=3 1 -1 \r\n"
      "[Track1]\r\nTitle=Вступление\r\nComment=\r\n[Track2]\r\nTitle=Дорожка №2\r\nComment=\r\n"
      "[Track3]\r\nTitle=Дорожка №3\r\nComment=\r\n");
  EXPECT_EQ(QByteArray::fromStdString(Utf8ToCp1251(expected.toStdString())),
            FileBytes(QStringLiteral("2C1E0A03")));
}

TEST_F(CatalogueTest, TheDeemphasisSwitchIsOnUnlessAFileSaysOff) {
  // Files of the older program have no such key; only "0" switches it off.
  struct Case {
    const char* line;
    bool on;
  };
  // An absent key, an empty value and "1" all load as on.
  for (const Case c : {Case{"", true}, Case{"Deemphasis=0\r\n", false},
                       Case{"Deemphasis=1\r\n", true}, Case{"Deemphasis=\r\n", true}}) {
    SCOPED_TRACE(c.line);
    WriteFile(QStringLiteral("2C1E0A03"),
              QStringLiteral("[Disc]\r\nIdent=2C1E0A03\r\n") + QString::fromLatin1(c.line));
    EXPECT_EQ(c.on, Load()->Deemphasis);
  }
  // Saved off, it reads back off; switched on again, the key says so rather than vanishing.
  auto cd = Load();
  cd->Deemphasis = false;
  cd->SaveCatalogue();
  EXPECT_TRUE(FileBytes(QStringLiteral("2C1E0A03")).contains("Deemphasis=0\r\n"));
  cd = Load();
  EXPECT_FALSE(cd->Deemphasis);
  cd->Deemphasis = true;
  cd->SaveCatalogue();
  EXPECT_TRUE(FileBytes(QStringLiteral("2C1E0A03")).contains("Deemphasis=1\r\n"));
  EXPECT_TRUE(Load()->Deemphasis);
  // A new disc model starts on, whatever the model read before.
  cd->Deemphasis = false;
  // The file still says 1 and is not loaded again here, so the true has to come from ReadTOC
  // itself.
  cd->ReadTOC(deviceId);
  EXPECT_TRUE(cd->Deemphasis);
}

TEST_F(CatalogueTest, SaveOrderWritesOnlyIdentAndOrder) {
  auto cd = Read();
  cd->Order = {2, 1, 3};
  cd->SaveOrder();
  // There was no file before, so nothing but the identity and the order may appear in it. Titles
  // and comments are then absent rather than empty, which is why the loads below give the default
  // texts.
  EXPECT_EQ(QByteArray("[Disc]\r\nIdent=2C1E0A03\r\nPlaylist=2 1 3\r\n"),
            FileBytes(QStringLiteral("2C1E0A03")));
  auto loaded = Load();
  EXPECT_EQ((std::vector<std::int8_t>{2, 1, 3}), loaded->Order);
  EXPECT_TRUE(loaded->CustomOrder);
  EXPECT_EQ(QStringLiteral("Неизвестный альбом"), loaded->Album());
  EXPECT_EQ(QStringLiteral("Дорожка №2"), loaded->Tracks.Items(1).Title());
  EXPECT_EQ(QStringLiteral("Без комментария"), loaded->Tracks.Items(1).Comment());
}

TEST_F(CatalogueTest, RoundTripOfTheWholeDescription) {
  auto cd = Read();
  cd->SetArtist(QStringLiteral("Исполнитель \"X\""));
  cd->SetAlbum(QStringLiteral("Альбом"));
  cd->SetYear(QStringLiteral("2001"));
  cd->SetComment(QStringLiteral("Заметка"));
  cd->Tracks.Items(0).SetTitle(QStringLiteral("  Первая  "));
  // An empty title is stored as a key without a value and must not come back as the default track
  // name, which stands in only for an absent key.
  cd->Tracks.Items(1).SetTitle(QString());
  cd->Tracks.Items(2).SetComment(QStringLiteral("коммент"));
  cd->Order = {3, 1, -1};
  cd->SaveCatalogue();

  auto loaded = Load();
  EXPECT_EQ(QStringLiteral("Исполнитель \"X\""), loaded->Artist());
  EXPECT_EQ(QStringLiteral("Альбом"), loaded->Album());
  EXPECT_EQ(QStringLiteral("2001"), loaded->Year());
  EXPECT_EQ(QStringLiteral("Заметка"), loaded->Comment());
  EXPECT_EQ(QStringLiteral("Первая"), loaded->Tracks.Items(0).Title());  // blanks trimmed
  EXPECT_EQ(QString(), loaded->Tracks.Items(1).Title());                 // empty stays empty
  EXPECT_EQ(QString(), loaded->Tracks.Items(0).Comment());
  EXPECT_EQ(QStringLiteral("коммент"), loaded->Tracks.Items(2).Comment());
  EXPECT_EQ((std::vector<std::int8_t>{3, 1, -1}), loaded->Order);
  EXPECT_TRUE(loaded->CustomOrder);
}

TEST_F(CatalogueTest, AWholeDescriptionOrOrderIsOneReplaceOfTheFile) {
  // One replace per value would leave the file half new, half old after a crash in between.
  ASSERT_FALSE(QFile::exists(catalogue.file(QStringLiteral("2C1E0A03"))));
  auto cd = Read();
  cd->SetAlbum(QStringLiteral("Альбом"));
  // The count runs on through the whole test, so each further save is expected to add exactly one.
  test::ReplaceCounter counter(catalogue.path());
  cd->SaveCatalogue();
  EXPECT_EQ(counter.Replaces(), 1) << "a new file";
  cd->SetArtist(QStringLiteral("Исполнитель"));
  cd->SaveCatalogue();
  EXPECT_EQ(counter.Replaces(), 2) << "an existing file";
  cd->Order = {2, 1, 3};
  // Saving the order must keep the rest of an existing file: the artist saved before it is checked
  // below.
  cd->SaveOrder();
  EXPECT_EQ(counter.Replaces(), 3) << "the play order";
  auto loaded = Load();
  EXPECT_EQ(QStringLiteral("Исполнитель"), loaded->Artist());
  EXPECT_EQ((std::vector<std::int8_t>{2, 1, 3}), loaded->Order);
}

TEST_F(CatalogueTest, StoredOrders) {
  struct Case {
    const char* playlist;
    std::vector<std::int8_t> order;
    // False whenever the resulting order is the natural one, even if the file spells it out.
    bool custom;
  };
  // The short lists fit a reading laid over the natural order place by place: "2 1" over 1 2 3
  // gives 2 1 3, while "2" alone would give 2 2 3, which repeats a track. The value -1 is accepted
  // only after the last track number, so "1 2 -1" holds and "-1 1 2" does not.
  const std::vector<Case> cases = {{"2 1 3", {2, 1, 3}, true},
                                   {"1 2 3", {1, 2, 3}, false},
                                   {"1 2 -1", {1, 2, -1}, true},
                                   {"2 1", {2, 1, 3}, true},
                                   {"3 -1 -1", {3, -1, -1}, true},
                                   // Orders that are no order of this disc leave the natural one.
                                   {"2", {1, 2, 3}, false},
                                   {"4 1 2", {1, 2, 3}, false},
                                   {"1 1 2", {1, 2, 3}, false},
                                   {"-1 1 2", {1, 2, 3}, false},
                                   {"1 x 2", {1, 2, 3}, false},
                                   {"1  2", {1, 2, 3}, false},
                                   {"1 2 3 -1", {1, 2, 3}, false},
                                   {"0 1 2", {1, 2, 3}, false},
                                   {"", {1, 2, 3}, false},
                                   {"257 1 2", {1, 2, 3}, false}};
  for (const Case& c : cases) {
    WriteFile(QStringLiteral("2C1E0A03"),
              QStringLiteral("[Disc]\r\nIdent=2C1E0A03\r\nYear=1999\r\nPlaylist=") +
                  QString::fromUtf8(c.playlist) + QStringLiteral("\r\n"));
    auto cd = Load();
    EXPECT_EQ(c.order, cd->Order) << c.playlist;
    EXPECT_EQ(c.custom, cd->CustomOrder) << c.playlist;
    EXPECT_EQ(QStringLiteral("1999"), cd->Year()) << "the rest still loads: " << c.playlist;
  }
}

TEST_F(CatalogueTest, AFileOfAnotherIdentityIsIgnored) {
  auto cd = Read();
  cd->SetAlbum(QStringLiteral("Альбом"));
  cd->SaveCatalogue();
  // Only the letter case of Ident differs, so the comparison is case-sensitive. This write also
  // replaces the saved album, which leaves just the default name to load.
  WriteFile(QStringLiteral("2C1E0A03"),
            QStringLiteral("[Disc]\r\nIdent=2c1e0a03\r\nTitle=Другой\r\n"));
  EXPECT_EQ(QStringLiteral("Неизвестный альбом"), Load()->Album());
}

TEST_F(CatalogueTest, DiscsWithoutIdentityShareOneFile) {
  // With this command failing the identity cannot be read, and Ident becomes "-1" for whatever
  // disc is inserted.
  drive->FailCommand(MCI_INFO);
  auto first = Read();
  ASSERT_EQ(QStringLiteral("-1"), first->Ident);
  first->SetAlbum(QStringLiteral("Первый"));
  first->SaveCatalogue();
  InsertDisc(VirtualDisc::Audio({90000, 90000, 90000}));
  auto second = Read();
  second->SetAlbum(QStringLiteral("Второй"));
  second->SaveCatalogue();
  EXPECT_TRUE(QFile::exists(catalogue.file(QStringLiteral("-1"))));
  // A third disc, for which nothing was saved, still gets the album of the last save under "-1".
  InsertDisc(VirtualDisc::Audio({180000, 200000, 240000}));
  EXPECT_EQ(QStringLiteral("Второй"), Load()->Album());
}

TEST_F(CatalogueTest, IdentitiesThatAreNoPlainFileName) {
  const std::vector<std::string> idents = {"../evil", "a/b", "..", "", "x\ty", "C:\\x"};
  for (const std::string& ident : idents) {
    VirtualDisc disc = VirtualDisc::Audio({1000, 2000});
    disc.identity = ident;
    InsertDisc(disc);
    auto cd = Read();
    // Separators, dots alone, control characters and an empty identity cannot serve as names, so
    // they are mapped to a name with a fixed prefix.
    const QString name = disc::CatalogueFileNameFor(cd->Ident);
    EXPECT_TRUE(name.startsWith(QStringLiteral("ident-"))) << ident;
    // The file must lie directly in the catalogue folder; "../evil" taken literally would land
    // beside it.
    EXPECT_EQ(catalogue.path(), QFileInfo(cd->CatalogueFileName()).absolutePath()) << ident;
    cd->SetAlbum(QStringLiteral("Безопасно"));
    cd->SaveOrder();
    cd->SaveCatalogue();
    EXPECT_EQ(QStringLiteral("Безопасно"), Load()->Album()) << ident;
  }
  // Plain identities, "-1" included, are their own file names.
  EXPECT_EQ(QStringLiteral("2C1E0A03"), disc::CatalogueFileNameFor(QStringLiteral("2C1E0A03")));
  EXPECT_EQ(QStringLiteral("-1"), disc::CatalogueFileNameFor(QStringLiteral("-1")));
}

TEST_F(CatalogueTest, NothingHappensBeforeTheDiscIsRead) {
  disc::TCD cd;
  // Setting Ident by hand is not enough to make the model save; it must have read a disc.
  cd.Ident = QStringLiteral("2C1E0A03");
  cd.SaveCatalogue();
  cd.SaveOrder();
  cd.LoadCatalogue();
  EXPECT_FALSE(QFile::exists(catalogue.file(QStringLiteral("2C1E0A03"))));
}

TEST_F(CatalogueTest, AnUnwritableFileNamesItself) {
  // The parent folder does not exist, so the write has to fail. The folder is set on the class,
  // not on one model.
  disc::TCD::SetCatalogueFolder(catalogue.file(QStringLiteral("missing/folder")));
  auto cd = Read();
  try {
    cd->SaveOrder();
    FAIL() << "the save should fail";
  } catch (const std::exception& error) {
    // The error has to name the file, so that the user can tell which save failed.
    EXPECT_NE(std::string::npos, std::string(error.what()).find("2C1E0A03")) << error.what();
  }
}

}  // namespace
