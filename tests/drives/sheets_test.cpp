// Sheets and TOC files as other programs write them, and the texts they and a disc's CD-Text
// carry: every image below opens with its tracks, and its texts read whole, in UTF-8 where the
// reader gives UTF-8, without control codes.
#include <gtest/gtest.h>

#include <cdio/cdtext.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drives/disctext.h"
#include "drives/imagesource.h"
#include "drives/sheetlines.h"
#include "drives/textcodes.h"
#include "support/tempdir.h"

namespace sorvo::drives {
namespace {

// Checks that disc texts come out whole from cue sheets, TOC files and raw CD-Text. The fixture
// writes a sheet beside a silent data file, opens it through OpenImageMedium, and the two sheet
// tests compare the resulting layout's tracks and texts. The CD-Text test takes another path:
// CdTextPacks builds raw packs, libcdio parses them into a CdTextHandle, and ReadCdText picks the
// language block. ReadSheetFile and the Windows-1251 helpers are called directly.
class SheetsTest : public ::testing::Test {
 protected:
  // A sheet (or TOC) beside 225 silent sectors in "disc.bin"; the medium it opens as.
  std::shared_ptr<CdioMedium> Open(const std::string& name, const std::string& text,
                                   std::string& error) {
    const std::string dir = dir_.path().toStdString();
    // Both streams are temporaries, so each file is flushed and closed at the end of its
    // statement, before OpenImageMedium reads it. The 225 sectors are three seconds at 75 a
    // second, enough for a second track that starts at 00:01:00.
    std::ofstream(dir + "/disc.bin", std::ios::binary) << std::string(2352 * 225, '\0');
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
    return OpenImageMedium(dir + "/" + name, error);
  }

  // GoogleTest builds a new fixture for each test, so tests share no folder. The cases within a
  // test do share it, and each Open truncates and rewrites both files.
  test::TempDir dir_;
};

// libcdio (cd-info) refuses the first three sheets or reads them wrong, and cuts the fourth's
// titles at the backslash; libcue reads the first and the fourth whole.
TEST_F(SheetsTest, CueSheetsAsOtherProgramsWriteThemOpenWithTheirWholeTexts) {
  struct Case {
    const char* what;
    std::string sheet;
    const char* title;
    const char* performer;
    const char* firstTrackTitle;
  };
  const Case cases[] = {
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBFPERFORMER \"Группа\"\r\nTITLE \"Альбом\"\r\nFILE \"disc.bin\" BINARY\r\n"
       "  TRACK 01 AUDIO\r\n    TITLE \"Первая\"\r\n    INDEX 01 00:00:00\r\n"
       "  TRACK 02 AUDIO\r\n    INDEX 01 00:01:00\r\n",
       "Альбом", "Группа", "Первая"},
      {"old Macintosh line ends",
       "PERFORMER \"A\"\rTITLE \"CR only\"\rFILE \"disc.bin\" BINARY\r  TRACK 01 AUDIO\r"
       "    TITLE \"One\"\r    INDEX 01 00:00:00\r  TRACK 02 AUDIO\r    INDEX 01 00:01:00\r",
       "CR only", "A", "One"},
      {"lowercase keywords",
       "performer \"Lower\"\ntitle \"Case\"\nfile \"disc.bin\" binary\n  track 01 audio\n"
       "    title \"One\"\n    index 01 00:00:00\n  track 02 audio\n    index 01 00:01:00\n",
       "Case", "Lower", "One"},
      {"escaped quotation marks and control codes",
       "TITLE \"Track \\\"One\\\" x\"\nPERFORMER \"Bell\x07 and \x1B[31mred\x7F\"\n"
       "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    TITLE \"Say \\\"Hi\\\" \\\\o/\"\n"
       "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n",
       "Track \"One\" x", "Bell and [31mred", "Say \"Hi\" \\o/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto medium = Open("disc.cue", c.sheet, error);
    // An ASSERT, because the lines below dereference the medium; a failure ends the whole test,
    // not just this case.
    ASSERT_TRUE(medium) << error;
    ASSERT_EQ(medium->Layout().tracks.size(), 2u);
    // INDEX 01 00:01:00 lies 75 sectors into the file, and the layout counts from 150, the two
    // seconds before a disc's first track.
    EXPECT_EQ(medium->Layout().tracks[1].lba, 150 + 75);
    const DiscText& text = medium->Layout().text;
    EXPECT_EQ(text.title, c.title);
    EXPECT_EQ(text.performer, c.performer);
    EXPECT_EQ(text.trackTitles[0], c.firstTrackTitle);
  }
}

std::string Toc(const std::string& discText, const std::string& track1Text) {
  // FILE gives a start and a length: track 1 takes one second from 0, track 2 takes two seconds
  // from 00:01:00, together the 75 + 150 = 225 sectors that Open writes. An empty text leaves a
  // blank line, which the reader has to pass over.
  return "CD_DA\n" + discText + "\nTRACK AUDIO\n" + track1Text +
         "\nFILE \"disc.bin\" 0 00:01:00\nTRACK AUDIO\nFILE \"disc.bin\" 00:01:00 00:02:00\n";
}

// libcdio refuses the map over several lines ("unrecognized word: 0"), the long title (a line
// past its 512 bytes) and the second language's block; it shows "\351" as typed and reads UTF-8
// as Latin-1.
TEST_F(SheetsTest, CdrdaoCdTextIsReadInItsOwnLayoutAndItsPreferredLanguage) {
  // The map names one language by word and one by code, and SIZE_INFO breaks its numbers across
  // lines. The doubled backslashes put the escapes into the TOC as typed: \007 becomes a control
  // code there, and the expected title no longer has it.
  const std::string map =
      "CD_TEXT {\n  LANGUAGE_MAP {\n    0 : EN\n    1 : 0x56\n  }\n"
      "  LANGUAGE 0 {\n    TITLE \"English title\"\n    PERFORMER \"Caf\\351 \\\"Band\\\"\"\n"
      "    SIZE_INFO { 0, 1, 2,\n 3 }\n  }\n"
      "  LANGUAGE 1 {\n    TITLE \"Русский \\007заголовок\"\n    PERFORMER \"Группа\"\n  }\n}";
  struct Case {
    const char* what;
    std::string toc;
    std::string title;
    std::string performer;
    std::string firstTrackTitle;
  };
  // Only the first 1,024 characters are expected back. The title is plain ASCII, so characters and
  // bytes are the same count here.
  const std::string longTitle(5000, 'x');
  // In the second case the title holds é as the single Latin-1 byte \351 and the performer holds
  // it as the UTF-8 pair \303\251. Both must read as é, so one encoding for the whole block would
  // not do.
  const Case cases[] = {
      {"two languages, Russian preferred",
       Toc(map, "CD_TEXT { LANGUAGE 0 { TITLE \"One\" } LANGUAGE 1 { TITLE \"Первая\" } }"),
       "Русский заголовок", "Группа", "Первая"},
      {"English only, octal escapes and Latin-1",
       Toc("CD_TEXT { LANGUAGE_MAP { 0 : EN } LANGUAGE 0 {\n TITLE \"Caf\\351\"\n"
           " PERFORMER \"Caf\\303\\251 \\\"Band\\\"\" } }",
           ""),
       "Café", "Café \"Band\"", ""},
      {"a title of 5,000 characters, cut",
       Toc("CD_TEXT { LANGUAGE 0 { TITLE \"" + longTitle + "\" } }", ""), std::string(1024, 'x'),
       "", ""},
      {"old Macintosh line ends",
       "CD_DA\rCD_TEXT {\r LANGUAGE 0 {\r  TITLE \"CR\"\r }\r}\rTRACK AUDIO\r"
       "FILE \"disc.bin\" 0 00:01:00\rTRACK AUDIO\rFILE \"disc.bin\" 00:01:00 00:02:00\r",
       "CR", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto medium = Open("disc.toc", c.toc, error);
    ASSERT_TRUE(medium) << error;
    ASSERT_EQ(medium->Layout().tracks.size(), 2u);
    const DiscText& text = medium->Layout().text;
    EXPECT_EQ(text.title, c.title);
    EXPECT_EQ(text.performer, c.performer);
    // There is an entry for each track even when the TOC gives no track titles; a missing title is
    // an empty string.
    ASSERT_EQ(text.trackTitles.size(), 2u);
    EXPECT_EQ(text.trackTitles[0], c.firstTrackTitle);
  }
}

// CD-Text packs as a drive reads them: one language block after the other, each with its size
// information (charset ISO-8859-1, the language codes of all blocks).
std::vector<std::uint8_t> CdTextPacks(const std::vector<std::vector<std::string>>& blocks,
                                      const std::vector<std::uint8_t>& languages) {
  std::vector<std::uint8_t> data;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    // Sequence numbers start again at 0 in each block and run on from the title packs into the
    // size packs.
    int seq = 0;
    const auto pack = [&](std::uint8_t type, std::uint8_t track, std::uint8_t position,
                          const std::uint8_t* text) {
      // A pack is 18 bytes: four of header, twelve of text and two of checksum, left zero here.
      // The fourth header byte holds the block number above the low four bits and, in those bits,
      // how many bytes of the current string went before, capped at 15. Block 1 at position 3
      // gives 0x13.
      data.insert(data.end(), {type, track, static_cast<std::uint8_t>(seq++),
                               static_cast<std::uint8_t>(b << 4 | std::min<int>(position, 15))});
      data.insert(data.end(), text, text + 12);
      data.insert(data.end(), {0, 0});
    };
    // Titles: the disc's, then each track's, each ended by a zero byte.
    std::string titles;
    for (const std::string& title : blocks[b]) titles += title + '\0';
    // Rounds up to whole packs, so that copying twelve bytes never runs past the end: "Album" and
    // "One" with their zero bytes are 10 bytes and become 12.
    titles.resize((titles.size() + 11) / 12 * 12, '\0');
    std::uint8_t track = 0;
    std::size_t stringStart = 0;
    for (std::size_t at = 0; at < titles.size(); at += 12) {
      // The header describes the string running at the pack's first byte, so it is written before
      // the bytes are scanned. "Café del Mar" fills the first pack exactly; the second then starts
      // with that title's zero byte and still says track 0, position 12.
      pack(0x80, track, static_cast<std::uint8_t>(at - stringStart),
           reinterpret_cast<const std::uint8_t*>(titles.data() + at));
      for (std::size_t i = at; i < at + 12; ++i) {
        // Padding zeros advance the counter too, but they lie in the last pack, after which no
        // header is written.
        if (titles[i] == '\0' && i + 1 < titles.size()) {
          ++track;
          stringStart = i + 1;
        }
      }
    }
    std::uint8_t size[36] = {};
    size[0] = 0x00;  // ISO-8859-1
    size[1] = 1;
    // The last track's number: the block's strings less the disc's own title. A block therefore
    // needs at least that title, or the count wraps to 255.
    size[2] = static_cast<std::uint8_t>(blocks[b].size() - 1);
    // Byte 4 + n counts the packs of type 0x80 + n, hence index 4 for titles and 19 for type 0x8F.
    size[4] = static_cast<std::uint8_t>(titles.size() / 12);
    size[19] = 3;  // the count of size packs (type 0x8F)
    // Bytes 28 to 35 leave room for eight language codes, so more than eight would overrun the
    // array.
    for (std::size_t l = 0; l < languages.size(); ++l) size[28 + l] = languages[l];
    // For size packs the track byte is the number of the piece, 0 to 2, of the 36 bytes.
    for (std::uint8_t i = 0; i < 3; ++i) pack(0x8F, i, 0, size + 12 * i);
  }
  return data;
}

// Owns the libcdio object, so it is freed even when an ASSERT leaves the test early. It must not
// be copied, as both copies would destroy the same object.
struct CdTextHandle {
  cdtext_t* cdtext = cdtext_init();
  ~CdTextHandle() { cdtext_destroy(cdtext); }
};

// "Кино" and "Звезда" in Windows-1251, in a block that says ISO-8859-1.
const std::string kKino = "\xCA\xE8\xED\xEE";
// Read as ISO-8859-1, these bytes would show as "Çâåçäà".
const std::string kZvezda = "\xC7\xE2\xE5\xE7\xE4\xE0";

TEST(SheetFileTest, ASheetIsReadWholeUpToTheLimitAndNoFurther) {
  test::TempDir dir;
  const std::string path = dir.path().toStdString() + "/sheet.cue";
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536}, std::size_t{65537},
        kMaxSheetBytes, kMaxSheetBytes + 10}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    // The pattern repeats every 23 bytes, which divides no power of two, so a lost or repeated
    // block of such a size would shift the letters and show up.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + i % 23);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    const std::string read = ReadSheetFile(path);
    EXPECT_EQ(bytes.substr(0, kMaxSheetBytes), read);
    // The 15 allows for the room a short string has inside the object itself, which capacity()
    // reports even when the string is empty.
    EXPECT_LE(read.capacity(), std::max<std::size_t>(read.size(), 15) + 16)
        << "nothing kept beyond the sheet";
  }
  // A file that is not there reads the same as an empty one.
  EXPECT_TRUE(ReadSheetFile(dir.path().toStdString() + "/none.cue").empty());
}

TEST(CdTextLanguagesTest, RussianThenEnglishThenTheFirstBlockIsRead) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> blocks;
    std::vector<std::uint8_t> languages;
    std::string title;
    std::string track1;
  };
  // A code's place in the list is its block's number: 0x09 is English, 0x56 Russian, 0x08 German
  // and 0x0F French. The Russian titles go in as UTF-8 although their block says ISO-8859-1. The
  // literal after \x07 is split because B is a hex digit and would otherwise join the escape.
  const Case cases[] = {
      {"English and Russian",
       {{"Album", "One"}, {"Альбом", "Первая"}},
       {0x09, 0x56},
       "Альбом",
       "Первая"},
      {"German and English", {{"Platte", "Eins"}, {"Album", "One"}}, {0x08, 0x09}, "Album", "One"},
      {"French and German", {{"Disque", "Un"}, {"Platte", "Eins"}}, {0x0F, 0x08}, "Disque", "Un"},
      {"Windows-1251 in a Latin-1 block", {{kKino, kZvezda}}, {0x09}, "Кино", "Звезда"},
      {"Latin-1 that stays so", {{"Caf\xE9 del Mar", "Bj\xF6rk"}}, {0x09}, "Café del Mar", "Björk"},
      {"control codes",
       {{"A\x07"
         "B\x1B[0m",
         "C\x7F"}},
       {0x09},
       "AB[0m",
       "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CdTextHandle handle;
    std::vector<std::uint8_t> packs = CdTextPacks(c.blocks, c.languages);
    ASSERT_EQ(cdtext_data_init(handle.cdtext, packs.data(), packs.size()), 0);
    const DiscText text = ReadCdText(handle.cdtext, 1, 1);
    EXPECT_EQ(text.title, c.title);
    // Index 0 is track 1. at() turns a missing entry into an exception, which fails the test.
    EXPECT_EQ(text.trackTitles.at(0), c.track1);
  }
}

TEST(TextCodesTest, Windows1251IsToldFromLatin1) {
  struct Case {
    std::string bytes;
    bool cp1251;
  };
  // The text is judged as a whole: à stands alone in the Motörhead case as "Я" does in its own,
  // yet the answers differ. Latin words beside a Cyrillic one do not rule out Windows-1251.
  const Case cases[] = {
      {kKino, true},
      {"\xC0\xF0\xE8\xFF - Live in Moscow", true},  // "Ария - Live in Moscow"
      {"\xA8\xEB\xEA\xE0", true},                   // "Ёлка"
      {"\xDF", true},                               // "Я": one letter, no Latin beside it
      {"Bj\xF6rk", false},
      {"Mot\xF6rhead - \xC9t\xE9 \xE0 Paris", false},
      {"plain ASCII", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeCp1251(c.bytes), c.cp1251) << c.bytes;
  // These five lie outside 0xC0 to 0xFF, where А to я follow Unicode's order at a fixed distance,
  // so that simple shift would get them wrong.
  EXPECT_EQ(Cp1251ToUtf8("\xA8\xB8\xB9\x96\xBF"), "Ёё№–ї");
}

}  // namespace
}  // namespace sorvo::drives
