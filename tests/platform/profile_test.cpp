/*
 * Drives GetPrivateProfileString and WritePrivateProfileString against real files in a temporary
 * folder. Reading tests lay down raw bytes and query them through the API; writing tests go
 * through the API and compare the resulting bytes. Text crosses the API as UTF-8 but lies in the
 * file as Windows-1251, so expected bytes are converted with Utf8ToCp1251 or spelled out in hex.
 * The failure tests provoke genuine system errors (a file used as a folder, a size limit, a pipe)
 * and hold the API to one split: a failed read gives the default, a failed write throws
 * ProfileError.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <string>

#include "platform/codepage.h"
#include "support/filesizelimit.h"
#include "support/tempdir.h"

namespace sorvo::platform {
namespace {

// GoogleTest builds a new fixture object for each test, so the folder in dir_ and the files in it
// are not shared between tests.
class ProfileTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_.file(name).toStdString(); }

  // The ASSERT needs a function returning void, and its failure leaves this helper, not the
  // calling test. QFile's destructor flushes and closes, so the bytes are in the file once the
  // helper returns.
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qsizetype(bytes.size()));
  }

  // The marker text keeps a file that cannot be opened apart from an empty one, which gives "".
  static std::string ReadBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }

  test::TempDir dir_;
};

TEST_F(ProfileTest, ReadingFollowsTheSyntaxRules) {
  const std::string file = Path("rules.ini");
  // CRLF and plain LF are mixed on purpose, since both must end a line. Names and values carry
  // stray blanks, which the lookups below expect to be gone.
  WriteBytes(file, Utf8ToCp1251("Orphan=before any section\r\n"
                                "; a comment\r\n"
                                "  [ disc ]  \r\n"
                                "  IDENT = 2C1E0A03  \r\n"
                                "Quoted=\"  В кавычках  \"\n"
                                "OneQuote=\"\n"
                                "TwoQuotes=\"\"\n"
                                "Open=\"a\n"
                                "Inner=a \"b\" c\n"
                                "Empty=\t \n"
                                "Twice=first\n"
                                "Twice=second\n"
                                "NoEquals\n"
                                "\n"
                                "[Track1]\r\n"
                                "Заголовок=Первая\r\n"
                                "Title=Вступление"));  // no line end at the end of the file
  // Quotes come off only as a pair around the whole value: the blanks inside "  В кавычках  "
  // survive and "" becomes empty, while a lone quote, an unclosed one and quotes in the middle
  // stay. Blanks are trimmed around section names, keys and unquoted values. Of two equal keys the
  // first counts, and a line without an equals sign or ahead of the first section is not found.
  const struct {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Disc", "Ident", "2C1E0A03"},
      {"DISC", "ident", "2C1E0A03"},
      {"Disc", "Quoted", "  В кавычках  "},
      {"Disc", "OneQuote", "\""},
      {"Disc", "TwoQuotes", ""},
      {"Disc", "Open", "\"a"},
      {"Disc", "Inner", "a \"b\" c"},
      {"Disc", "Empty", ""},  // present but empty: not the default
      {"Disc", "Twice", "first"},
      {"Disc", "NoEquals", "<default>"},
      {"Disc", "Missing", "<default>"},
      {"Disc", "Orphan", "<default>"},
      {"Nowhere", "Ident", "<default>"},
      {"track1", "TITLE", "Вступление"},
      {"TRACK1", "заголовок", "Первая"},  // Cyrillic names match without regard to case too
      {"Track1", "Ident", "<default>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "<default>", file), c.expected)
        << c.section << "/" << c.key;
  }
  // A missing file is an ordinary case for a reader: it yields the default and raises nothing.
  EXPECT_EQ(GetPrivateProfileString("Disc", "Ident", "-1", Path("missing.ini")), "-1");
}

TEST_F(ProfileTest, LongValuesAreCutTo2047Characters) {
  const std::string file = Path("long.ini");
  // Exactly at the limit, so this value must come back whole.
  const std::string exact(2047, 'x');
  std::string longCyrillic;
  // This letter takes two bytes in UTF-8 but one in Windows-1251, which shows whether the limit
  // counts characters or UTF-8 bytes.
  for (int i = 0; i < 3000; ++i) longCyrillic += "я";
  WritePrivateProfileString("S", "Exact", exact, file);
  WritePrivateProfileString("S", "Long", longCyrillic, file);
  // The file holds 2050 characters here: two quotes around 2047 times x and one y. The quotes go
  // first and the cut follows, which drops just the y. Cutting first would lose the closing quote
  // and leave the opening one in the result.
  WritePrivateProfileString("S", "Quoted", "\"" + exact + "y\"", file);

  EXPECT_EQ(GetPrivateProfileString("S", "Exact", "", file), exact);
  // substr counts bytes, so 2047 two-byte letters are 4094 bytes.
  EXPECT_EQ(GetPrivateProfileString("S", "Long", "", file), longCyrillic.substr(0, 2 * 2047));
  EXPECT_EQ(GetPrivateProfileString("S", "Quoted", "", file), exact);
}

TEST_F(ProfileTest, CyrillicRoundTripsAndIsStoredAsWindows1251) {
  const std::string file = Path("cyr.ini");
  WritePrivateProfileString("Трек", "Title", "Дорожка №2 — «ёлка»", file);
  // These characters have no place in Windows-1251; each is stored as one question mark, and the
  // write does not fail.
  WritePrivateProfileString("Трек", "Other", "日本", file);

  EXPECT_EQ(GetPrivateProfileString("ТРЕК", "title", "", file), "Дорожка №2 — «ёлка»");
  EXPECT_EQ(GetPrivateProfileString("Трек", "Other", "", file), "??");
  // The digit 2 after \xB9 is written as \x32 because a hex escape takes in all hex digits that
  // follow: "\xB92" would be read as a single, too large escape.
  EXPECT_EQ(ReadBytes(file),
            "[\xD2\xF0\xE5\xEA]\r\n"
            "Title=\xC4\xEE\xF0\xEE\xE6\xEA\xE0 \xB9\x32 \x97 \xAB\xB8\xEB\xEA\xE0\xBB\r\n"
            "Other=??\r\n");
}

// Builds a file key by key from nothing, which fixes the order of sections and keys, the CRLF line
// ends and the absence of blank lines between sections.
TEST_F(ProfileTest, SeriesOfWritesCreatesTheExactFile) {
  const std::string file = Path("2C1E0A03");
  const auto write = [&](const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, file);
  };
  write("Disc", "Ident", "2C1E0A03");
  write("Disc", "UPC", "-1");
  write("Disc", "Title", "Неизвестный альбом");
  write("Disc", "Artist", "Неизвестный исполнитель");
  write("Disc", "Year", "1999");
  write("Disc", "Comment", "");
  for (const char* track : {"Track1", "Track2", "Track3"}) {
    // The conversion to std::string makes this a comparison of text; comparing two const char*
    // values would compare addresses.
    write(track, "Title", std::string(track) == "Track1" ? "Вступление" : "Дорожка №");
    write(track, "Comment", "");
  }
  // Tracks 2 and 3 already have a Title, so these two writes must replace it ahead of Comment and
  // add no second line.
  write("Track2", "Title", "Дорожка №2");
  write("Track3", "Title", "Дорожка №3");
  // By now three track sections follow [Disc], so the new key has to be inserted at the end of its
  // own section, not at the end of the file.
  write("Disc", "Playlist", "3 1 -1 ");

  EXPECT_EQ(ReadBytes(file), Utf8ToCp1251("[Disc]\r\n"
                                          "Ident=2C1E0A03\r\n"
                                          "UPC=-1\r\n"
                                          "Title=Неизвестный альбом\r\n"
                                          "Artist=Неизвестный исполнитель\r\n"
                                          "Year=1999\r\n"
                                          "Comment=\r\n"
                                          "Playlist=3 1 -1 \r\n"
                                          "[Track1]\r\n"
                                          "Title=Вступление\r\n"
                                          "Comment=\r\n"
                                          "[Track2]\r\n"
                                          "Title=Дорожка №2\r\n"
                                          "Comment=\r\n"
                                          "[Track3]\r\n"
                                          "Title=Дорожка №3\r\n"
                                          "Comment=\r\n"));
  // The trailing blank is stored, as the bytes above show, but reading trims it because the value
  // is not quoted.
  EXPECT_EQ(GetPrivateProfileString("Disc", "Playlist", "", file), "3 1 -1");
}

TEST_F(ProfileTest, WritesReplaceInPlaceAndAppendWhereTheRulesSay) {
  const std::string file = Path("edit.ini");
  WriteBytes(file,
             "; kept\n"
             "[A]\n"
             "x=1\n"
             "  Y = 2 \n"
             "\n"
             "[b]\n"
             "z=3\n");
  WritePrivateProfileString("a", "X", "9", file);  // replaced where it stands
  WritePrivateProfileString("A", "y", "8", file);  // the stored key's spelling stays
  WritePrivateProfileString("A", "w", "5", file);  // after the last key, before the blank
  // The carriage return and the line feed each become one blank, hence two blanks in the result.
  // Left as they are, they would split the value over two lines.
  WritePrivateProfileString("B", "Z", "line\r\nbreak", file);
  WritePrivateProfileString("C", "k", "v", file);  // a new section at the end

  // A write brings the whole file to one form: LF turns into CRLF, and the replaced "  Y = 2 "
  // loses its blanks. The comment and the blank line stay where they were.
  EXPECT_EQ(ReadBytes(file),
            "; kept\r\n"
            "[A]\r\n"
            "x=9\r\n"
            "Y=8\r\n"
            "w=5\r\n"
            "\r\n"
            "[b]\r\n"
            "z=line  break\r\n"
            "[C]\r\n"
            "k=v\r\n");
}

TEST_F(ProfileTest, NamesThatCannotBeReadBackAreRefused) {
  const std::string file = Path("names.ini");
  // Each name would read back as something else: a bracket ends the section name early, an equals
  // sign ends the key early, a leading [ or ; turns the line into a section or a comment, a line
  // break splits it, and a leading blank is trimmed.
  const std::pair<const char*, const char*> bad[] = {{"", "k"},    {"S]", "k"}, {"S", ""},
                                                     {"S", "k=v"}, {"S", "[k"}, {"S", ";k"},
                                                     {"S\n", "k"}, {" S", "k"}};
  for (const auto& [section, key] : bad) {
    EXPECT_THROW(WritePrivateProfileString(section, key, "v", file), ProfileError)
        << section << "/" << key;
  }
  // The names are checked before the file is touched, so a refusal does not even leave an empty
  // file.
  EXPECT_FALSE(ProfileFileExists(file));
}

TEST_F(ProfileTest, UnwritableFolderRaisesAnErrorNamingTheFile) {
  // A plain file in the place of the folder fails for any user, whereas permission bits would not
  // stop a test run as root.
  WriteBytes(Path("plain"), "not a folder");
  const std::string file = Path("plain") + "/2C1E0A03";
  try {
    WritePrivateProfileString("Disc", "Ident", "2C1E0A03", file);
    FAIL() << "no error";
  } catch (const ProfileError& error) {
    EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("Не удалось записать файл"), std::string::npos);
  }
  EXPECT_FALSE(ProfileFileExists(file));
}

TEST_F(ProfileTest, FailedWriteLeavesTheOldFileIntact) {
  const std::string file = Path("keep.ini");
  WriteBytes(file, "[Disc]\r\nIdent=1\r\n");
  {
    // The limit lives in this inner block only, so it is over before the file is checked. The 4096
    // byte value cannot fit into 256 bytes.
    const test::FileSizeLimit limit(256);
    EXPECT_THROW(WritePrivateProfileString("Disc", "Title", std::string(4096, 'x'), file),
                 ProfileError);
  }
  // The old content has to survive byte for byte, which rules out truncating the file in place and
  // then writing.
  EXPECT_EQ(ReadBytes(file), "[Disc]\r\nIdent=1\r\n");
  // A failed write may not leave a second file listed beside the old one either.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"keep.ini"});
}

TEST_F(ProfileTest, AFailedWriteSaysWhyInRussian) {
  WriteBytes(Path("plain"), "not a folder");
  const struct {
    std::string file;
    // RLIM_INFINITY for the path errors, so that a size limit cannot be the reason there; 256 for
    // the one case that is about size.
    rlim_t sizeLimit;
    const char* reason;
  } cases[] = {
      {Path("plain") + "/2C1E0A03", RLIM_INFINITY, "путь к файлу проходит через файл, а не папку"},
      {Path("missing") + "/2C1E0A03", RLIM_INFINITY, "папка не существует"},
      {Path("big.ini"), 256, "файл слишком велик"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const test::FileSizeLimit limit(c.sizeLimit);
    try {
      WritePrivateProfileString("Disc", "Title", std::string(4096, 'x'), c.file);
      // ADD_FAILURE goes on with the next case, where FAIL would leave the test at the first one.
      ADD_FAILURE() << "no error";
    } catch (const ProfileError& error) {
      EXPECT_EQ(std::string(error.what()), "Не удалось записать файл " + c.file + ": " + c.reason);
    }
  }
}

TEST_F(ProfileTest, ACatalogueFileThatIsNoRegularFileIsNeitherReadNorWritten) {
  const std::string fifo = Path("2C1E0A03");
  const std::string device = Path("3D2F0B04");
  // Opening a pipe for reading normally blocks until a writer comes, and /dev/zero never reaches
  // its end, so a plain open and read would hang on either.
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  ASSERT_EQ(0, ::symlink("/dev/zero", device.c_str()));
  for (const std::string& file : {fifo, device}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetPrivateProfileString("Disc", "Ident", "-1", file), "-1");
    // The read still returns the default, but it names the file on standard error, so the user can
    // learn why the data is absent.
    EXPECT_NE(testing::internal::GetCapturedStderr().find(file), std::string::npos);
    try {
      WritePrivateProfileString("Disc", "Ident", "2C1E0A03", file);
      ADD_FAILURE() << "no error";
    } catch (const ProfileError& error) {
      // rfind with start position 0 can match only at the very beginning, which makes this a
      // prefix test. The reason after the colon is left open.
      EXPECT_EQ(0u, std::string(error.what()).rfind("Не удалось записать файл " + file + ": ", 0))
          << error.what();
    }
  }
  struct stat info {};
  // lstat looks at the entry itself. A write that renames a new file over the old name would have
  // turned the pipe into a regular file.
  ASSERT_EQ(0, ::lstat(fifo.c_str(), &info));
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the user's file stays as it was";
}

}  // namespace
}  // namespace sorvo::platform
