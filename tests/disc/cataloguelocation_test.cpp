// Where the catalogue lies: beside the program while its folder is writable, otherwise in the
// user's data folder with the older files beside the program still read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>

#include "discfixture.h"
#include "platform/codepage.h"

using namespace sorvo;
using namespace sorvo::drives;

namespace {

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
 public:
  // The initialisers read the old state before the body changes it. A null value unsets the
  // variable, while an empty one that is not null sets it to an empty string; the cases below need
  // both.
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
  ~ScopedEnv() {
    // qgetenv gives an empty result for an unset variable as well, so had_ decides between
    // restoring an empty value and removing the variable.
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }

 private:
  // The pointer is kept, not the text, so the name must outlive the object; string literals do.
  const char* name_;
  bool had_;
  QByteArray old_;
};

// The program's folder is chosen if it is writable and the program is not installed, and then
// there are no fallbacks. In the other cases files go to the user's data folder and the program's
// folder is searched second. An installed program adds the share folder next to its own:
// /opt/player gives /opt/share/sorvocdplayer.
TEST(CatalogueLocationTest, BesideAProgramOfItsOwnWhileWritableElseTheUsersDataFolder) {
  // A fixed home makes the expected paths independent of the machine.
  const ScopedEnv home("HOME", "/home/someone");
  struct Case {
    QByteArray dataHome;  // null: unset
    bool writable;
    bool installed;
    QString folder;
    QStringList fallbacks;
  };
  const QString user = QStringLiteral("/home/someone/.local/share/sorvocdplayer/catalogue");
  // XDG_DATA_HOME counts if it is an absolute path. Unset, empty or relative, it gives way to
  // .local/share below HOME, as the three cases with the same user folder show.
  const std::vector<Case> cases = {
      {"/data", true, false, "/opt/player", {}},
      {"/data", false, false, "/data/sorvocdplayer/catalogue", {"/opt/player"}},
      {QByteArray(), false, false, user, {"/opt/player"}},
      {"", false, false, user, {"/opt/player"}},
      {"relative/data", false, false, user, {"/opt/player"}},
      // Installed in ~/.local/bin, which is writable and on the PATH: nothing is written there,
      // and the description shipped in the shared-files folder is read.
      {QByteArray(), true, true, user, {"/opt/player", "/opt/share/sorvocdplayer"}},
      {"/data",
       false,
       true,
       "/data/sorvocdplayer/catalogue",
       {"/opt/player", "/opt/share/sorvocdplayer"}},
  };
  for (const Case& c : cases) {
    // Restored at the end of each round, so no case inherits the variable of the one before.
    const ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
    const disc::CatalogueLocation location =
        disc::ChooseCatalogueLocation(QStringLiteral("/opt/player"), c.writable, c.installed);
    const std::string which =
        c.dataHome.toStdString() + ' ' + std::to_string(c.writable) + std::to_string(c.installed);
    EXPECT_EQ(c.folder, location.folder) << which;
    EXPECT_EQ(c.fallbacks, location.fallbackFolders) << which;
  }
}

TEST(CatalogueLocationTest, WritableFolders) {
  test::TempDir dir;
  EXPECT_TRUE(disc::IsWritableFolder(dir.path()));
  EXPECT_FALSE(disc::IsWritableFolder(dir.file(QStringLiteral("missing"))));
  QFile file(dir.file(QStringLiteral("plain")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_FALSE(disc::IsWritableFolder(file.fileName())) << "a file is no folder";
  // The super-user may write into any folder, whatever its mode says.
  if (::geteuid() != 0) {
    const QString locked = dir.file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    // Reading and entering stay allowed; the missing write permission alone must make the answer
    // false.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(disc::IsWritableFolder(locked));
    // Write permission returns before the temporary folder is cleaned up.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

// The program's folder (the fixture's catalogue folder) is read-only; the user's folder does not
// exist yet.
class ReadOnlyProgramFolderTest : public test::DiscFixture {
 protected:
  // The program's folder is not locked here. It is merely given as a fallback, and the tests prove
  // by comparing its contents that nothing is written to it.
  void SetUp() override {
    DiscFixture::SetUp();
    InsertCatalogueDisc();
    userFolder = user.file(QStringLiteral("sorvocdplayer/catalogue"));
    disc::TCD::SetCatalogueLocation({userFolder, {catalogue.path()}});
  }
  void TearDown() override {
    // The location is static and would outlast the fixture's temporary folders, so it is reset
    // first.
    disc::TCD::SetCatalogueLocation({});
    DiscFixture::TearDown();
  }
  // The file is flushed and closed when the local object goes, so its content is on disk once the
  // helper returns.
  void WriteProgramFile(const QString& text) {
    QFile file(catalogue.file(QStringLiteral("2C1E0A03")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(platform::Utf8ToCp1251(text.toStdString())));
  }
  static QByteArray Bytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  std::unique_ptr<disc::TCD> Load() {
    auto cd = std::make_unique<disc::TCD>();
    cd->ReadTOC(deviceId);
    cd->LoadCatalogue();
    return cd;
  }

  test::TempDir user;
  QString userFolder;
};

// Follows one description through its move: read from the fallback, carried along by the first
// save, then overridden by the user's own file. The old file's bytes are taken at the start and
// compared after both kinds of save.
TEST_F(ReadOnlyProgramFolderTest, AnOldFileBesideTheProgramIsReadAndCarriedIntoTheUsersFolder) {
  WriteProgramFile(
      QStringLiteral("[Disc]\r\nIdent=2C1E0A03\r\nTitle=Старый альбом\r\nPlaylist=2 1 3\r\n"
                     "[Track1]\r\nTitle=Первая\r\n"));
  const QByteArray programBytes = Bytes(catalogue.file(QStringLiteral("2C1E0A03")));

  auto cd = Load();
  EXPECT_EQ(QStringLiteral("Старый альбом"), cd->Album());
  EXPECT_EQ((std::vector<std::int8_t>{2, 1, 3}), cd->Order);

  // An order saved alone keeps the description the old file held.
  cd->Order = {3, 2, 1};
  // The user's file does not exist yet. Were the order written alone, that new file would hide the
  // old one and the album and track titles would be lost on the next load.
  cd->SaveOrder();
  const QString userFile = QDir(userFolder).filePath(QStringLiteral("2C1E0A03"));
  EXPECT_TRUE(QFile::exists(userFile));
  EXPECT_EQ(programBytes, Bytes(catalogue.file(QStringLiteral("2C1E0A03"))))
      << "nothing is written beside the program";

  auto again = Load();
  EXPECT_EQ(QStringLiteral("Старый альбом"), again->Album());
  EXPECT_EQ(QStringLiteral("Первая"), again->Tracks.Items(0).Title());
  EXPECT_EQ((std::vector<std::int8_t>{3, 2, 1}), again->Order);

  // From now on the user's file wins over the old one.
  again->SetAlbum(QStringLiteral("Новый альбом"));
  again->SaveCatalogue();
  EXPECT_EQ(QStringLiteral("Новый альбом"), Load()->Album());
  EXPECT_EQ(programBytes, Bytes(catalogue.file(QStringLiteral("2C1E0A03"))));
}

// Two folder levels, sorvocdplayer and catalogue, are missing below the user's folder, and the
// first save has to create both.
TEST_F(ReadOnlyProgramFolderTest, WithoutAnOldFileTheUsersFolderIsCreated) {
  auto cd = Load();
  cd->SetArtist(QStringLiteral("Кто-то"));
  cd->SaveCatalogue();
  EXPECT_FALSE(QFile::exists(catalogue.file(QStringLiteral("2C1E0A03"))));
  EXPECT_TRUE(QFile::exists(QDir(userFolder).filePath(QStringLiteral("2C1E0A03"))));
  EXPECT_EQ(QStringLiteral("Кто-то"), Load()->Artist());
}

// The fallback file has the disc's name but another identity inside. It must be ignored twice:
// when loading, and when SaveOrder looks for a description to carry into the new file.
TEST_F(ReadOnlyProgramFolderTest, AnOldFileOfAnotherDiscIsNeitherReadNorCarriedOver) {
  WriteProgramFile(QStringLiteral("[Disc]\r\nIdent=FFFFFFFF\r\nTitle=Чужой\r\n"));
  auto cd = Load();
  EXPECT_EQ(QStringLiteral("Неизвестный альбом"), cd->Album());
  cd->SaveOrder();
  EXPECT_EQ(QStringLiteral("Неизвестный альбом"), Load()->Album());
  EXPECT_FALSE(Bytes(QDir(userFolder).filePath(QStringLiteral("2C1E0A03"))).contains("FFFFFFFF"));
}

}  // namespace
