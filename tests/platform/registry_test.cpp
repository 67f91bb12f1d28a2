/*
 * Checks the registry emulation by driving Registry objects and comparing what they read with the
 * exact bytes of the REGEDIT4 text file behind them. The fixture points XDG_CONFIG_HOME at a
 * temporary folder before a test starts, and the objects meet only through the store file there,
 * so a second Registry takes the place of another run of the program. OpenKey comes first, since
 * writes need a current key. Outside a batch a write reaches the file at once; in a batch it waits
 * for CloseKey or for the first failure. Failed reads return no value, while failed writes throw
 * RegistryError.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <functional>

#include <string>

#include "support/filesizelimit.h"
#include "support/tempdir.h"
#include "support/testfiles.h"

namespace sorvo::platform {
namespace {

constexpr const char* kSettingsKey = "Software\\SorvoSoftware\\CDPlayer\\1.0";

// Points XDG_CONFIG_HOME at a private folder, so that no test touches the user's own store.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // qgetenv gives an empty array both for an unset and for an empty variable, so the flag below
    // is needed to put an unset variable back as unset.
    savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    hadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
  }
  void TearDown() override {
    if (hadConfigHome_) {
      qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }

  // Spells the path out by hand instead of asking RegistryStorePath, so that the location itself
  // is tested. It holds only while XDG_CONFIG_HOME points at dir_.
  std::string StoreFile() const { return dir_.file("sorvocdplayer/registry.reg").toStdString(); }

  // ASSERT_TRUE works only in a function returning void, and its failure leaves this helper, not
  // the test that called it.
  void WriteStore(const std::string& text) const {
    ASSERT_TRUE(test::WriteFileBytes(StoreFile(), text));
  }
  // A file that does not exist comes back as the text "<missing>", which tests compare like any
  // contents.
  static std::string ReadBytes(const std::string& path) { return test::ReadFileBytes(path); }

  test::TempDir dir_;
  QByteArray savedConfigHome_;
  bool hadConfigHome_ = false;
};

TEST_F(RegistryTest, StoreLivesUnderXdgConfigHomeOrHomeConfig) {
  EXPECT_EQ(RegistryStorePath().string(), StoreFile());
  EXPECT_EQ(Registry().StoreFile().string(), StoreFile());

  // The fixture restores only XDG_CONFIG_HOME, so HOME is put back by hand at the end. The checks
  // between are EXPECT and not ASSERT, because a failure must not leave the test before that line.
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", dir_.file("home").toUtf8());
  const std::string underHome = dir_.file("home/.config/sorvocdplayer/registry.reg").toStdString();
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RegistryStorePath().string(), underHome);
  qputenv("XDG_CONFIG_HOME", "relative/dir");  // not absolute: ignored
  EXPECT_EQ(RegistryStorePath().string(), underHome);
  qputenv("HOME", savedHome);
}

TEST_F(RegistryTest, OpeningCreatesTheKeyInTheStoreAtOnce) {
  Registry registry;
  // With false as the second argument OpenKey only looks: a missing key gives false, no current
  // key and no store file.
  EXPECT_FALSE(registry.OpenKey(kSettingsKey, false));
  EXPECT_FALSE(registry.HasCurrentKey());
  EXPECT_EQ(ReadBytes(StoreFile()), "<missing>");

  ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
  EXPECT_EQ(registry.CurrentPath(), kSettingsKey);
  EXPECT_EQ(ReadBytes(StoreFile()),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\SorvoSoftware\\CDPlayer\\1.0]\n\n");
  EXPECT_FALSE(registry.ReadBool("Stop before seek").has_value());

  // Key paths ignore letter case and surrounding backslashes; the ancestors exist too.
  Registry other;
  EXPECT_TRUE(other.OpenKey("\\software\\SORVOSOFTWARE\\cdplayer\\1.0\\", false));
  // This key has no section of its own in the file; it exists because a stored path runs through
  // it.
  EXPECT_TRUE(other.KeyExists("Software\\SorvoSoftware"));
  // Whole path parts are compared: "Sorvo" is only the beginning of "SorvoSoftware" and so is no
  // ancestor.
  EXPECT_FALSE(other.KeyExists("Software\\Sorvo"));
  // The same path under another root key is another key, although both roots live in one file.
  EXPECT_FALSE(Registry(HKEY_CLASSES_ROOT).KeyExists(kSettingsKey));
  // Two backslashes inside a path leave an empty part, which is refused even when creation is
  // asked for; those at the ends are dropped.
  EXPECT_FALSE(other.OpenKey("Software\\\\Empty part", true));
}

TEST_F(RegistryTest, FormatRoundTripsCyrillicQuotesAndBackslashes) {
  {
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
    registry.WriteInteger("Top", 10);
    // The number is too large for a positive int32: the cast gives -2147483640, and the file must
    // show the same 32 bits as dword:80000008. The -1 below likewise becomes ffffffff.
    registry.WriteInteger("Playlist normal font color", static_cast<std::int32_t>(0x80000008));
    registry.WriteInteger("Left", -1);
    registry.WriteBool("Auto play", true);
    registry.WriteString("Default drive", "D:\\");
    registry.WriteString("np when paused", " np: %1 [пауза] \"в кавычках\" \\\\сеть\\");
    // The empty name means the key's default value, written as @ in the file.
    registry.WriteString("", "значение по умолчанию");
    registry.WriteString("Кавычка \" и \\ в имени", "");
    // A line break cannot stand inside a quoted value of a line-based file, so this one is
    // expected as hex(1) bytes with a closing zero byte, and still reads back as a string.
    registry.WriteString("Two lines", "первая\r\nвторая");
    registry.WriteExpandString("Path", "%HOME%\\ё");
    registry.WriteInteger("top", 11);  // the same value: replaced where it stands
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKey("SorvoCDPlayer.CDTrack\\shell", true));
  }
  // Comparing the whole file fixes the order too: values stand in the order of their first write.
  // Writing "top" keeps the place and spelling of "Top" and changes only the number, from 10 to
  // 0b, which is 11.
  EXPECT_EQ(ReadBytes(StoreFile()),
            "REGEDIT4\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\SorvoSoftware\\CDPlayer\\1.0]\n"
            "\"Top\"=dword:0000000b\n"
            "\"Playlist normal font color\"=dword:80000008\n"
            "\"Left\"=dword:ffffffff\n"
            "\"Auto play\"=dword:00000001\n"
            "\"Default drive\"=\"D:\\\\\"\n"
            "\"np when paused\"=\" np: %1 [пауза] \\\"в кавычках\\\" \\\\\\\\сеть\\\\\"\n"
            "@=\"значение по умолчанию\"\n"
            "\"Кавычка \\\" и \\\\ в имени\"=\"\"\n"
            "\"Two lines\"=hex(1):d0,bf,d0,b5,d1,80,d0,b2,d0,b0,d1,8f,0d,0a,d0,b2,d1,82,d0,be,"
            "d1,80,d0,b0,d1,8f,00\n"
            "\"Path\"=hex(2):25,48,4f,4d,45,25,5c,d1,91,00\n"
            "\n"
            "[HKEY_CURRENT_USER\\SorvoCDPlayer.CDTrack\\shell]\n"
            "\n");

  // A fresh object has to parse the file, so these reads test the stored form and not the writer's
  // memory.
  Registry reader;
  ASSERT_TRUE(reader.OpenKey(kSettingsKey, false));
  EXPECT_EQ(reader.ReadInteger("TOP"), 11);
  EXPECT_EQ(reader.ReadInteger("Playlist normal font color"),
            static_cast<std::int32_t>(0x80000008));
  EXPECT_EQ(reader.ReadInteger("Left"), -1);
  EXPECT_EQ(reader.ReadBool("Auto play"), true);
  EXPECT_EQ(reader.ReadString("Default drive"), "D:\\");
  EXPECT_EQ(reader.ReadString("np when paused"), " np: %1 [пауза] \"в кавычках\" \\\\сеть\\");
  EXPECT_EQ(reader.ReadString(""), "значение по умолчанию");
  EXPECT_EQ(reader.ReadString("Кавычка \" и \\ в имени"), "");
  EXPECT_EQ(reader.ReadString("Two lines"), "первая\r\nвторая");
  EXPECT_EQ(reader.ReadString("Path"), "%HOME%\\ё");  // taken as stored, nothing expanded
  EXPECT_EQ(reader.GetDataType("Path"), RegistryValueKind::ExpandString);
}

TEST_F(RegistryTest, ReadsOfMissingValuesAndWrongKindsFailVisibly) {
  Registry registry;
  EXPECT_FALSE(registry.ReadInteger("Top").has_value());  // no key open
  ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
  registry.WriteString("Title format", "%2");
  registry.WriteInteger("Preview length", 5);

  // Kinds are not converted: text is not parsed as a number, and a number is not printed as text.
  // The empty result looks the same as for a missing value; ValueExists and GetDataType tell the
  // two apart.
  EXPECT_FALSE(registry.ReadInteger("Title format").has_value());
  EXPECT_FALSE(registry.ReadBool("Title format").has_value());
  EXPECT_FALSE(registry.ReadString("Preview length").has_value());
  EXPECT_TRUE(registry.ValueExists("Preview length"));
  EXPECT_EQ(registry.GetDataType("Preview length"), RegistryValueKind::Dword);
  EXPECT_EQ(registry.GetDataType("Title format"), RegistryValueKind::String);

  EXPECT_FALSE(registry.ReadString("NP file name").has_value());
  EXPECT_FALSE(registry.ValueExists("NP file name"));
  EXPECT_FALSE(registry.GetDataType("NP file name").has_value());

  registry.WriteInteger("Flag", 7);
  EXPECT_EQ(registry.ReadBool("Flag"), true);  // any non-zero value is true
  EXPECT_TRUE(registry.DeleteValue("flag"));
  // The call above, in another letter case, already removed the value, so this one finds nothing
  // and returns false.
  EXPECT_FALSE(registry.DeleteValue("Flag"));
  EXPECT_FALSE(registry.ValueExists("Flag"));
}

TEST_F(RegistryTest, WriteWithoutAnOpenKeyOrWithBadTextThrowsSayingWhat) {
  Registry registry;
  try {
    registry.WriteInteger("Top", 1);
    FAIL() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_NE(std::string(error.what()).find("\"Top\""), std::string::npos) << error.what();
  }
  ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
  // A break in a name is refused although a break in a value is stored, because only the value has
  // a hex form to go into.
  EXPECT_THROW(registry.WriteString("Name\nwith break", "x"), RegistryError);
  // The length 3 keeps the zero byte; built from the literal alone, the string would end after "a"
  // and be valid.
  EXPECT_THROW(registry.WriteString("Name", std::string("a\0b", 3)), RegistryError);
  // The byte FF never occurs in UTF-8.
  EXPECT_THROW(registry.WriteString("Name", "\xFF"), RegistryError);
  EXPECT_FALSE(registry.ValueExists("Name"));
}

TEST_F(RegistryTest, HandEditedFileIsReadAndBadLinesAreReportedAndSkipped) {
  const std::string handEdited =
      "REGEDIT4\r\n"
      "\r\n"
      "; settings written by hand\r\n"
      "[hkey_current_user\\Software\\SorvoSoftware\\CDPlayer\\1.0]\r\n"
      "\"Top\"=dword:0000000A\r\n"
      "\"Broken\"=dword:xyz\r\n"
      "this line is nonsense\r\n"
      "\"Unclosed=\"abc\"\r\n"
      "   \"Title format\" = \"%2 - %1\"   \r\n"
      "\"Bad escape\"=\"C:\\Windows\"\r\n"
      "\"Long\"=hex(2):25,48,4f,\\\r\n"
      "  4d,45,25,00\r\n"
      "\"Binary\"=hex:01,02,ff\r\n"
      "\"Share\"=\"\\\\\\\\server=hex\\\\\"\r\n"  // text ending in a backslash: no continuation
      "\"Top\"=dword:0000000c\r\n"
      "\r\n"
      "[HKEY_NOWHERE\\Software]\r\n"
      "\"Lost\"=\"with its key\"\r\n"
      "[HKEY_CLASSES_ROOT\\.cda]\r\n"
      "@=\"SorvoCDPlayer.CDTrack\"\r\n";
  WriteStore(handEdited);

  testing::internal::CaptureStderr();
  Registry registry;
  ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
  const std::string report = testing::internal::GetCapturedStderr();
  for (const char* line : {"line 6", "line 7", "line 8", "line 10", "line 17"}) {
    EXPECT_NE(report.find(line), std::string::npos) << line << " not in:\n" << report;
  }
  EXPECT_EQ(report.find("line 18"), std::string::npos) << report;

  EXPECT_EQ(registry.ReadInteger("Top"), 12);  // the later line of the same value wins
  EXPECT_EQ(registry.ReadString("Title format"), "%2 - %1");
  EXPECT_EQ(registry.ReadString("Long"), "%HOME%");
  EXPECT_EQ(registry.ReadString("Share"), "\\\\server=hex\\");
  EXPECT_FALSE(registry.ValueExists("Broken"));
  EXPECT_FALSE(registry.ValueExists("Bad escape"));
  // Binary data is kept with the kind Other, so that a rewrite does not lose it, though ReadString
  // gives nothing for it.
  EXPECT_EQ(registry.GetDataType("Binary"), RegistryValueKind::Other);
  EXPECT_FALSE(registry.ReadString("Binary").has_value());

  Registry classes(HKEY_CLASSES_ROOT);
  testing::internal::CaptureStderr();  // the same report again, from another registry object
  // The result is held until the capture has ended, since a failing ASSERT would leave the test at
  // once.
  const bool classesOpened = classes.OpenKey(".CDA", false);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(classesOpened);
  EXPECT_EQ(classes.ReadString(""), "SorvoCDPlayer.CDTrack");

  // A write keeps every readable value, rewrites the file cleanly and keeps the old text aside.
  testing::internal::CaptureStderr();
  registry.WriteInteger("Left", 3);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("registry.reg.bad"), std::string::npos);
  // The copy holds the bytes as they were, bad lines and CRLF line ends included.
  EXPECT_EQ(ReadBytes(StoreFile() + ".bad"), handEdited);
  // Top keeps the place of its first line but the value of its last, 0c. The continued hex line is
  // joined into one, and Left, being new, goes last in its section.
  EXPECT_EQ(ReadBytes(StoreFile()),
            "REGEDIT4\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\SorvoSoftware\\CDPlayer\\1.0]\n"
            "\"Top\"=dword:0000000c\n"
            "\"Title format\"=\"%2 - %1\"\n"
            "\"Long\"=hex(2):25,48,4f,4d,45,25,00\n"
            "\"Binary\"=hex:01,02,ff\n"
            "\"Share\"=\"\\\\\\\\server=hex\\\\\"\n"
            "\"Left\"=dword:00000003\n"
            "\n"
            "[HKEY_CLASSES_ROOT\\.cda]\n"
            "@=\"SorvoCDPlayer.CDTrack\"\n"
            "\n");
}

// A line typed in Windows-1251 into the store's own UTF-8 file is read as such, and changes how
// no other line reads.
TEST_F(RegistryTest, ALineInWindows1251AmongUtf8LinesIsReadAsSuch) {
  WriteStore(
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\SorvoSoftware\\CDPlayer\\1.0]\n"
      "\"np on exit\"=\"\xE2\xFB\xF5\xEE\xE4\"\n"  // "выход" in Windows-1251
      "\"np when paused\"=\"пауза: %1\"\n"
      "\"Path\"=hex(2):25,48,4f,4d,45,25,2f,cc,f3,e7,fb,ea,e0,00\n");  // %HOME%/Музыка
  Registry registry;
  ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
  EXPECT_EQ(registry.ReadString("np on exit"), "выход");
  // Had one odd line switched the whole file to Windows-1251, this UTF-8 line would come out
  // garbled.
  EXPECT_EQ(registry.ReadString("np when paused"), "пауза: %1");
  // The choice of encoding is made for the bytes of a hex value too, not only for quoted text.
  EXPECT_EQ(registry.ReadString("Path"), "%HOME%/Музыка");
}

TEST_F(RegistryTest, CorruptOrUnreadableStoreMakesReadsFailWithoutStopping) {
  // The length is given because the text begins with a zero byte, at which the literal alone would
  // end. Fifteen bytes stop after "[[[", so the last line has no line end.
  WriteStore(std::string("\x00\x01garbage\xFF\xFE\n[[[\n", 15));
  testing::internal::CaptureStderr();
  Registry registry;
  EXPECT_FALSE(registry.OpenKey(kSettingsKey, false));
  EXPECT_FALSE(registry.ReadInteger("Top").has_value());
  EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());

  // A folder where the file should be: nothing can be read, created or written.
  QFile::remove(QString::fromStdString(StoreFile()));
  // The file had to go first, as a folder cannot be made where a file of that name stands.
  QDir().mkpath(QString::fromStdString(StoreFile()));
  testing::internal::CaptureStderr();
  // Creation is asked for and fails, yet OpenKey only returns false; it is the write below that
  // throws.
  EXPECT_FALSE(registry.OpenKey(kSettingsKey, true));
  EXPECT_FALSE(registry.ReadString("Default drive").has_value());
  try {
    registry.WriteInteger("Top", 1);
    FAIL() << "no error";
  } catch (const RegistryError& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("\"Top\""), std::string::npos) << text;
    EXPECT_NE(text.find(StoreFile()), std::string::npos) << text;
  }
  testing::internal::GetCapturedStderr();
}

TEST_F(RegistryTest, ABinaryFileInPlaceOfTheStoreIsToldInAFewPrintableLines) {
  std::string binary;
  // Since 7919 is odd, each run of 256 steps yields every byte value once, the same on every run
  // of the test. 90000 bytes hold at least 351 newlines, so one report for each bad line would go
  // on for hundreds of lines.
  for (int i = 0; i < 90000; ++i) binary += static_cast<char>((i * 7919) % 256);
  WriteStore(binary);
  testing::internal::CaptureStderr();
  Registry registry;
  EXPECT_FALSE(registry.OpenKey(kSettingsKey, false));
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(told.empty());
  EXPECT_LT(told.size(), 4000u) << "the store's bytes are not all put on standard error";
  // The cast matters where char is signed: bytes from 0x80 up, as in Russian UTF-8 text, would be
  // negative there and fail the comparison with 0x20.
  EXPECT_TRUE(std::all_of(told.begin(), told.end(), [](char c) {
    return c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  })) << told;
}

TEST_F(RegistryTest, FailedWriteThrowsAndLeavesTheStoreIntact) {
  Registry registry;
  ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
  registry.WriteInteger("Top", 1);
  const std::string before = ReadBytes(StoreFile());
  {
    // A value of 4096 characters cannot fit into a file of 512 bytes. The block ends the limit
    // before the store is looked at again.
    const test::FileSizeLimit limit(512);
    try {
      registry.WriteString("Title format", std::string(4096, 'x'));
      FAIL() << "no error";
    } catch (const RegistryError& error) {
      const std::string text = error.what();
      EXPECT_NE(text.find("\"Title format\""), std::string::npos) << text;
      EXPECT_NE(text.find(kSettingsKey), std::string::npos) << text;
    }
  }
  EXPECT_EQ(ReadBytes(StoreFile()), before);
  // The object's own view must drop the value as well, or it would report something the file does
  // not hold.
  EXPECT_FALSE(registry.ValueExists("Title format"));
  // The lock file stays beside the store after a write and is no leftover.
  EXPECT_EQ(QDir(dir_.file("sorvocdplayer")).entryList(QDir::Files),
            (QStringList{"registry.reg", "registry.reg.lock"}));
}

TEST_F(RegistryTest, WritersOfDifferentKeysBothKeepTheirValues) {
  // Two objects with stale views of the store, as two processes would have.
  Registry first;
  Registry second(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(first.OpenKey(kSettingsKey, true));
  ASSERT_TRUE(second.OpenKey(".cda", true));
  first.WriteInteger("Top", 1);
  second.WriteString("", "SorvoCDPlayer.CDTrack");
  // The second object has written since the first last did. Storing only what the first remembers
  // would wipe out the .cda value, so a write has to start from the file's present contents.
  first.WriteInteger("Left", 2);

  Registry reader(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(reader.OpenKey(".cda", false));
  EXPECT_EQ(reader.ReadString(""), "SorvoCDPlayer.CDTrack");
  ASSERT_TRUE(first.OpenKey(kSettingsKey, false));
  EXPECT_EQ(first.ReadInteger("Top"), 1);
  EXPECT_EQ(first.ReadInteger("Left"), 2);
}

TEST_F(RegistryTest, ConcurrentProcessesNeverLoseOrMixWrites) {
  constexpr int kWrites = 25;
  const auto writeMany = [](const char* key) {
    Registry registry;
    if (!registry.OpenKey(key, true)) return false;
    // Without a batch each call is a change to the store by itself, so the two processes together
    // make 50 changes to one file.
    for (int i = 0; i < kWrites; ++i) registry.WriteInteger("Value " + std::to_string(i), i);
    return true;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit skips destructors and exit handlers. A child that returned would go on as a second copy
  // of the test program and run the parent's clean-up too.
  if (child == 0) _exit(writeMany("Software\\Child") ? 0 : 1);
  // The result is checked only after waitpid, so that a failure here does not leave the child
  // unwaited for.
  const bool parentDone = writeMany("Software\\Parent");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(parentDone);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  testing::internal::CaptureStderr();
  for (const char* key : {"Software\\Child", "Software\\Parent"}) {
    Registry reader;
    ASSERT_TRUE(reader.OpenKey(key, false)) << key;
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_EQ(reader.ReadInteger("Value " + std::to_string(i)), i) << key << " " << i;
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the file reads without a bad line
}

TEST_F(RegistryTest, ABatchIsStoredAtCloseAndReadAtOnce) {
  Registry registry;
  ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
  registry.BeginBatch();
  registry.WriteInteger("Top", 7);
  registry.WriteString("Title format", "%1");
  EXPECT_EQ(registry.ReadInteger("Top"), 7) << "the object's own reads see the batch";
  // The key's path does not contain "Top", so finding it could only mean a stored value.
  EXPECT_EQ(ReadBytes(StoreFile()).find("Top"), std::string::npos) << "nothing stored yet";
  registry.CloseKey();

  Registry reader;
  ASSERT_TRUE(reader.OpenKey(kSettingsKey, false));
  EXPECT_EQ(reader.ReadInteger("Top"), 7);
  EXPECT_EQ(reader.ReadString("Title format"), "%1");
}

TEST_F(RegistryTest, AFailingBatchStoresTheValuesBeforeTheFailure) {
  Registry registry;
  ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
  // A value that cannot be stored: the batch so far is stored, the failure names the value.
  registry.BeginBatch();
  registry.WriteInteger("Top", 1);
  EXPECT_THROW(registry.WriteString("Bad", std::string("a\0b", 3)), RegistryError);
  // The throwing call itself stored the batch: no CloseKey has run at this point.
  EXPECT_NE(ReadBytes(StoreFile()).find("\"Top\"=dword:00000001"), std::string::npos);

  // A disk that fills up in the middle: the values that fit are stored, the error names the
  // first one that did not, and nothing after it is stored.
  ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
  registry.BeginBatch();
  registry.WriteInteger("Left", 2);
  registry.WriteString("Title format", std::string(4096, 'x'));
  // This small value shows that storing stops at the first failure and does not skip over it to
  // later values.
  registry.WriteInteger("Playlist top", 3);
  {
    const test::FileSizeLimit limit(1024);
    try {
      registry.CloseKey();
      FAIL() << "no error";
    } catch (const RegistryError& error) {
      EXPECT_NE(std::string(error.what()).find("\"Title format\""), std::string::npos)
          << error.what();
    }
  }
  // A CloseKey that throws has still closed the key.
  EXPECT_FALSE(registry.HasCurrentKey());
  Registry reader;
  ASSERT_TRUE(reader.OpenKey(kSettingsKey, false));
  EXPECT_EQ(reader.ReadInteger("Left"), 2);
  EXPECT_FALSE(reader.ValueExists("Title format"));
  EXPECT_FALSE(reader.ValueExists("Playlist top"));
}

TEST_F(RegistryTest, AStoreThatIsNoRegularFileOrTooLargeIsRefused) {
  // Neither mkfifo nor symlink creates missing parent folders.
  QDir().mkpath(dir_.file("sorvocdplayer"));
  const std::string store = StoreFile();
  // Each would block or grow the process without end if it were read.
  const std::function<bool()> makers[] = {
      [&] { return ::mkfifo(store.c_str(), 0600) == 0; },
      [&] { return ::symlink("/dev/zero", store.c_str()) == 0; },
      [&] {
        WriteStore("REGEDIT4\n");
        // truncate needs an existing file, hence the write before it. It stretches that file to 1
        // GiB without writing the bytes.
        return ::truncate(store.c_str(), 1LL << 30) == 0;
      },
  };
  for (const auto& make : makers) {
    ::unlink(store.c_str());
    ASSERT_TRUE(make());
    testing::internal::CaptureStderr();
    Registry registry;
    EXPECT_FALSE(registry.OpenKey(kSettingsKey, false));
    EXPECT_FALSE(registry.KeyExists(kSettingsKey));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(store), std::string::npos) << told;
    try {
      // The root key opens even though the store cannot be read, so the write gets as far as the
      // store, fails there and names its path.
      ASSERT_TRUE(registry.OpenKey("", false));
      registry.WriteInteger("Top", 1);
      FAIL() << "no error";
    } catch (const RegistryError& error) {
      EXPECT_NE(std::string(error.what()).find(store), std::string::npos) << error.what();
    }
  }
}

TEST_F(RegistryTest, TemporaryFilesOfAKilledWriteAreClearedByTheNextWrite) {
  QDir().mkpath(dir_.file("sorvocdplayer"));
  const QString folder = dir_.file("sorvocdplayer");
  const QStringList leftovers = {".registry.reg.tmp-a1B2c3", "registry.reg.Xy7kQz"};
  // "backup" has six characters, just like the ending "Xy7kQz" above, so the length of the ending
  // alone must not decide what is cleared.
  const QStringList kept = {"registry.reg.backup", "registry.reg.bad"};
  for (const QString& name : leftovers + kept) {
    QFile file(folder + '/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  Registry registry;
  ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
  registry.WriteInteger("Top", 1);
  for (const QString& name : leftovers)
    EXPECT_FALSE(QFile::exists(folder + u'/' + name)) << name.toStdString();
  for (const QString& name : kept)
    EXPECT_TRUE(QFile::exists(folder + u'/' + name)) << name.toStdString();
}

}  // namespace
}  // namespace sorvo::platform
