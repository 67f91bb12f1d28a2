// The settings store: the values read at start-up with the all-at-once fallback, written at
// exit in their order, and what start-up does with them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "diag/diagnostics.h"
#include "platform/codepage.h"
#include "player/settingstable.h"
#include "playerfixture.h"
#include "support/testfiles.h"

using namespace sorvo;
using namespace sorvo::platform;
using namespace sorvo::drives;

namespace {

const std::string kKey = "Software\\SorvoSoftware\\CDPlayer\\1.0";

using StoredValue = std::variant<std::int32_t, std::string>;
// The alternative held in the value decides how it is stored: a number goes out through
// WriteInteger, a text through WriteString. Comparing two values compares the kind first, so a
// stored "1" is not equal to a stored 1.
struct Setting {
  std::string name;
  StoredValue value;
};

// The names in the order in which the settings are written at exit.
const std::vector<std::string> kWriteOrder = {
    "Auto play",
    "Shuffle",
    "Repeat",
    "Force play",
    "Show time left",
    "Show playlist",
    "Stop before seek",
    "Auto save state",
    "Preview length",
    "Title format",
    "Show number of track",
    "Show length",
    "Use NP",
    "NP file name",
    "Use OEM codepage",
    "Use UTF-8 in np",
    "Replace russian H",
    "Delete np file on exit",
    "Include length in np",
    "np while playing",
    "np when paused",
    "np when stopped",
    "np on exit",
    "Top",
    "Left",
    "Playlist left",
    "Playlist top",
    "Playlist width",
    "Playlist height",
    "Playlist normal font",
    "Playlist normal font size",
    "Playlist normal font charset",
    "Playlist normal font color",
    "Playlist normal font style",
    "Playlist selected font",
    "Playlist selected font size",
    "Playlist selected font charset",
    "Playlist selected font color",
    "Playlist selected font style",
    "Playlist odd items",
    "Stop on exit",
    "Enable auto CD Check",
    "CD Check interval",
    "Autoscroll songname",
    "Default drive",
    "Look up new discs",
};

// Most tests here make one round: build a list with FullStore, change it with Replace or Remove,
// write it with Store, call Start so that the player reads it, and call Exit so that the player
// writes it back. The Stored functions then look into the store through a fresh Registry. Drives
// have to be added and the store filled before Start, since the player takes both up there.
class SettingsTest : public test::PlayerFixture {
 protected:
  // All values of a store from before the now-playing file could be UTF-8, in reading order,
  // each different from its default.
  std::vector<Setting> FullStore() const {
    // "Use UTF-8 in np" is left out on purpose, so the encoding comes from "Use OEM codepage"
    // alone. The title format holds a quote and a backslash, which the store file has to escape.
    // Style 26 is 2 + 8 + 16, that is bold, underlined and struck out. The colour 0x80000012 needs
    // the cast because it is above the largest signed 32-bit number. The order matters to tests as
    // well: one takes "Title format" by its index, 10.
    return {
        {"Stop before seek", 0},
        {"Default drive", "E:\\"},
        {"Auto play", 0},
        {"Shuffle", 1},
        {"Repeat", 1},
        {"Force play", 1},
        {"Show time left", 1},
        {"Show playlist", 1},
        {"Auto save state", 0},
        {"Preview length", 25},
        {"Title format", "%1 — \"%2\" \\ %3"},
        {"Show number of track", 0},
        {"Show length", 0},
        {"Use NP", 1},
        {"NP file name", config.file(QStringLiteral("сейчас.txt")).toStdString()},
        {"Use OEM codepage", 0},
        {"Replace russian H", 0},
        {"Delete np file on exit", 1},
        {"Include length in np", 1},
        {"np while playing", "играет: %1"},
        {"np when paused", "пауза: %1"},
        {"np when stopped", "стоп: %1"},
        {"np on exit", "выход"},
        {"Top", 120},
        {"Left", 140},
        {"Playlist left", 500},
        {"Playlist top", 60},
        {"Playlist width", 300},
        {"Playlist height", 200},
        {"Playlist normal font", "DejaVu Serif"},
        {"Playlist normal font size", 12},
        {"Playlist normal font charset", 204},
        {"Playlist normal font color", 0x00336699},
        {"Playlist normal font style", 26},
        {"Playlist selected font", "Liberation Mono"},
        {"Playlist selected font size", 14},
        {"Playlist selected font charset", 161},
        {"Playlist selected font color", static_cast<std::int32_t>(0x80000012u)},
        {"Playlist selected font style", 4},
        {"Playlist odd items", 0},
        {"Stop on exit", 0},
        {"Enable auto CD Check", 1},
        {"CD Check interval", 7},
        {"Autoscroll songname", 0},
        {"Look up new discs", 1},
    };
  }

  // Keeps the setting at its position in the list. The new value may be of the other kind, which
  // is how the tests make a value of the wrong type. For an unknown name the assertion returns
  // before the end iterator is dereferenced; it leaves this helper only, so the test itself runs
  // on, marked as failed.
  static void Replace(std::vector<Setting>& settings, const std::string& name, StoredValue value) {
    const auto found = std::find_if(settings.begin(), settings.end(),
                                    [&](const Setting& s) { return s.name == name; });
    ASSERT_NE(settings.end(), found) << name;
    found->value = std::move(value);
  }
  // A name that is not in the list is no failure here, unlike in Replace. The loop over the added
  // values needs that, because FullStore has no "Use UTF-8 in np" to remove.
  static void Remove(std::vector<Setting>& settings, const std::string& name) {
    std::erase_if(settings, [&](const Setting& s) { return s.name == name; });
  }

  // Writes the listed values and deletes none. A value left by an earlier round would therefore
  // survive a Remove from the list, which is why tests that loop over such cases delete the store
  // file first.
  static void Store(const std::vector<Setting>& settings) {
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kKey, true));
    for (const Setting& setting : settings) {
      // get_if gives null when the value holds a text, so each setting is written by exactly one
      // of the two branches.
      if (const auto* number = std::get_if<std::int32_t>(&setting.value)) {
        registry.WriteInteger(setting.name, *number);
      } else {
        registry.WriteString(setting.name, std::get<std::string>(setting.value));
      }
    }
  }

  // Closes the main window and destroys it, which writes the settings.
  void Exit() {
    // The player pointer is null after this. Whatever a test still needs from the window has to be
    // copied before the call, and Start has to come before the next use of the player. Messages
    // about failed writes can be checked only after it.
    player->close();
    player.reset();
  }

  // Opens the key without creating it, so that looking at the store does not change it. A key that
  // cannot be opened gives nullopt, which compares unequal to every expected number.
  static std::optional<std::int32_t> StoredInteger(const std::string& name) {
    Registry registry;
    if (!registry.OpenKey(kKey, false)) return std::nullopt;
    return registry.ReadInteger(name);
  }
  static std::optional<std::string> StoredString(const std::string& name) {
    Registry registry;
    if (!registry.OpenKey(kKey, false)) return std::nullopt;
    return registry.ReadString(name);
  }
  // Tries the number first and the text second, and returns the value in the variant that Setting
  // uses. A comparison with the expected setting thus checks kind and content together, and a
  // value that is not there gives nullopt and fails the comparison.
  static std::optional<StoredValue> Stored(const std::string& name) {
    if (const auto number = StoredInteger(name)) return StoredValue{*number};
    if (const auto text = StoredString(name)) return StoredValue{*text};
    return std::nullopt;
  }

  // The names of the settings key's values as they stand in the store file, in file order.
  static std::vector<std::string> NamesInStoreFile() {
    // The order of the values shows only in the file's text, so this reads the file itself and not
    // through Registry.
    QFile file(QString::fromStdString(RegistryStorePath().string()));
    // A function that returns a value cannot use ASSERT_TRUE. If the file does not open, the
    // failure is noted, nothing is read, and the caller gets an empty list.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<std::string> names;
    bool inKey = false;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QByteArray trimmed = line.trimmed();
      if (trimmed.startsWith('[')) {
        // Each section header sets the flag anew, so the names under another key, before or after
        // this one, are not collected.
        inKey = trimmed == "[HKEY_CURRENT_USER\\Software\\SorvoSoftware\\CDPlayer\\1.0]";
      } else if (inKey && trimmed.startsWith('"')) {
        // For a line starting with "Top"= the closing quote and equals sign are found at index 4,
        // and mid(1, 3) gives Top. Searching for the two characters together finds the end of the
        // name and not a quote inside the value.
        names.push_back(trimmed.mid(1, trimmed.indexOf("\"=") - 1).toStdString());
      }
    }
    return names;
  }

  // Adds 2 for bold, 4 for italic, 8 for underline and 16 for strike-out, the code in which the
  // store keeps a style. The result is an even number from 0 to 30; bold, underlined and struck
  // out together make 26.
  static std::int32_t StyleCodeOf(const QFont& font) {
    return (font.bold() ? 2 : 0) + (font.italic() ? 4 : 0) + (font.underline() ? 8 : 0) +
           (font.strikeOut() ? 16 : 0);
  }

  // Every value with a default holds it.
  void ExpectDefaults() const {
    // Leaves out the window's position, the fonts, the periodic check and the drive. Those can
    // keep what was read before a failure, as the test with the last value missing shows, so a
    // test checks them on its own where they matter.
    const player::TMainF& p = *player;
    EXPECT_TRUE(p.StopBeforeSeek);
    EXPECT_FALSE(p.AutoPlay);
    EXPECT_FALSE(p.StartupShuffle);
    EXPECT_FALSE(p.ShuffleOn);
    EXPECT_FALSE(p.RepeatOn);
    EXPECT_FALSE(p.ForcePlay);
    EXPECT_FALSE(p.ShowTimeLeft);
    EXPECT_FALSE(p.ShowPlaylist);
    EXPECT_TRUE(p.AutoSaveState);
    EXPECT_EQ(10, p.PreviewLength);
    EXPECT_EQ(QStringLiteral("%2"), p.TitleFormat);
    EXPECT_TRUE(p.ShowTrackNumber);
    EXPECT_TRUE(p.ShowLength);
    EXPECT_FALSE(p.UseNp);
    EXPECT_EQ(QStringLiteral("np.txt"), p.NpFileName);
    EXPECT_EQ(player::NpEncoding::Utf8, p.NowPlayingEncoding());
    EXPECT_TRUE(p.ReplaceRussianH);
    EXPECT_FALSE(p.DeleteNpOnExit);
    EXPECT_FALSE(p.IncludeLengthInNp);
    EXPECT_EQ(QStringLiteral(" np: %1"), p.NpWhilePlaying);
    EXPECT_EQ(QStringLiteral(" np: %1 [пауза]"), p.NpWhenPaused);
    EXPECT_EQ(QStringLiteral(" np: %1 [остановлено]"), p.NpWhenStopped);
    EXPECT_EQ(QStringLiteral(" np: тишина"), p.NpOnExit);
    EXPECT_EQ(374, p.PlaylistWidth);
    EXPECT_EQ(363, p.PlaylistHeight);
    EXPECT_TRUE(p.PlaylistOddItems);
    EXPECT_TRUE(p.StopOnExit);
    EXPECT_TRUE(p.AutoscrollSongname);
    EXPECT_FALSE(p.LookUpNewDiscs);
    // The preferences written while "Auto save state" is off come from these defaults too.
    EXPECT_FALSE(p.SavedShuffle);
    EXPECT_FALSE(p.SavedRepeat);
    EXPECT_FALSE(p.SavedForcePlay);
    EXPECT_FALSE(p.SavedShowTimeLeft);
  }

  // The play list fonts as created, the selected one made bold; the check every second.
  void ExpectFontsAndCheckAsCreated() const {
    // A default-constructed QFont takes the application's font, so the expected family and size
    // follow the machine the test runs on. This check fits a fallback that came before any font or
    // check value was read; after a later failure those values stay as read.
    const QFont plain;
    const QFont& normal = *player->PlaylistNormalFont;
    const QFont& selected = *player->PlaylistSelectedFont;
    EXPECT_EQ(plain.family(), normal.family());
    EXPECT_EQ(plain.pointSize(), normal.pointSize());
    EXPECT_EQ(0, StyleCodeOf(normal));
    EXPECT_EQ(plain.family(), selected.family());
    EXPECT_EQ(plain.pointSize(), selected.pointSize());
    EXPECT_EQ(2, StyleCodeOf(selected));
    EXPECT_EQ(1, player->PlaylistNormalFontCharset);
    EXPECT_EQ(0x80000008u, player->PlaylistNormalFontColor);
    EXPECT_EQ(1, player->PlaylistSelectedFontCharset);
    EXPECT_EQ(0x80000008u, player->PlaylistSelectedFontColor);
    EXPECT_TRUE(player->CdCheckEnabled());
    EXPECT_TRUE(player->Timer4->isActive());
    EXPECT_EQ(1000, player->Timer4->interval());
  }
};

TEST_F(SettingsTest, FirstStartUsesEveryDefaultAndWritesEveryValueInOrder) {
  AddDrive('D', {180000, 200000});
  // The capture has to exist before Start to collect what is noted during the start. Only notes of
  // the Player layer count against the test, since other layers may have something of their own to
  // say.
  const diag::Capture notes;
  Start();
  // An empty store is no damaged one: the first start takes the defaults without a note.
  for (const diag::Capture::Entry& note : notes.Entries()) {
    EXPECT_NE(diag::Layer::Player, note.layer) << note.text;
  }
  ExpectDefaults();
  ExpectFontsAndCheckAsCreated();
  // The play list window would open 2 pixels to the right of the main window, as wide as its
  // fixed size even before it is first shown.
  EXPECT_EQ(player->x() + player->frameGeometry().width() + 2, player->PlaylistLeft);
  // Together with the line above, this requires the main window's frame to be 337 pixels wide at
  // this point.
  EXPECT_EQ(player->x() + 337 + 2, player->PlaylistLeft);
  EXPECT_EQ(player->y(), player->PlaylistTop);
  EXPECT_EQ(QStringLiteral("D:\\"), player->DefaultDrive);
  // Copied now because Exit destroys the window, and the stored values are compared with these
  // afterwards.
  const QPoint position = player->pos();
  const std::int32_t playlistLeft = player->PlaylistLeft;
  const QString family = player->PlaylistNormalFont->family();
  const int size = player->PlaylistNormalFont->pointSize();
  EXPECT_TRUE(messages.empty());

  Exit();
  // Comparing the whole lists requires each name exactly once and in its place, so a setting newly
  // written at exit has to be added to kWriteOrder at the right position.
  EXPECT_EQ(kWriteOrder, NamesInStoreFile());
  const std::vector<Setting> expected = {
      {"Auto play", 0},
      {"Shuffle", 0},
      {"Show playlist", 0},
      {"Stop before seek", 1},
      {"Auto save state", 1},
      {"Preview length", 10},
      {"Title format", "%2"},
      {"NP file name", "np.txt"},
      {"Use OEM codepage", 0},
      {"Use UTF-8 in np", 1},
      {"np when stopped", " np: %1 [остановлено]"},
      {"np on exit", " np: тишина"},
      {"Top", position.y()},
      {"Left", position.x()},
      {"Playlist left", playlistLeft},
      {"Playlist width", 374},
      {"Playlist height", 363},
      {"Playlist normal font", family.toStdString()},
      {"Playlist normal font size", size},
      {"Playlist normal font charset", 1},
      {"Playlist normal font color", static_cast<std::int32_t>(0x80000008u)},
      {"Playlist normal font style", 0},
      {"Playlist selected font style", 2},
      {"Playlist odd items", 1},
      {"Enable auto CD Check", 1},
      {"CD Check interval", 1},
      {"Autoscroll songname", 1},
      {"Default drive", "D:\\"},
      {"Look up new discs", 0},
  };
  for (const Setting& setting : expected) {
    EXPECT_EQ(setting.value, Stored(setting.name)) << setting.name;
  }
}

TEST_F(SettingsTest, EveryValueReachesItsTargetAndIsWrittenBackUnchanged) {
  AddDrive('D', {180000, 200000});
  AddDrive('E', {100000, 100000, 100000});
  const std::vector<Setting> settings = FullStore();
  Store(settings);
  Start();
  const player::TMainF& p = *player;
  EXPECT_FALSE(p.StopBeforeSeek);
  EXPECT_EQ(QStringLiteral("E:\\"), p.DefaultDrive);
  EXPECT_TRUE(p.StartupShuffle);
  EXPECT_TRUE(p.ShuffleOn);
  EXPECT_TRUE(p.RepeatOn);
  EXPECT_TRUE(p.ForcePlay);
  EXPECT_TRUE(p.ShowTimeLeft);
  EXPECT_TRUE(p.ShowPlaylist);
  EXPECT_FALSE(p.AutoSaveState);
  EXPECT_TRUE(p.SavedShuffle);
  EXPECT_TRUE(p.SavedRepeat);
  EXPECT_TRUE(p.SavedForcePlay);
  EXPECT_TRUE(p.SavedShowTimeLeft);
  EXPECT_EQ(25, p.PreviewLength);
  EXPECT_EQ(QStringLiteral("%1 — \"%2\" \\ %3"), p.TitleFormat);
  EXPECT_FALSE(p.ShowTrackNumber);
  EXPECT_FALSE(p.ShowLength);
  EXPECT_TRUE(p.UseNp);
  EXPECT_EQ(config.file(QStringLiteral("сейчас.txt")), p.NpFileName);
  // "Use OEM codepage" is 0 and the UTF-8 value is missing, so the old store keeps Windows-1251.
  // An empty store gives UTF-8 instead, as the first start shows.
  EXPECT_EQ(player::NpEncoding::Windows, p.NowPlayingEncoding());
  EXPECT_FALSE(p.ReplaceRussianH);
  EXPECT_TRUE(p.DeleteNpOnExit);
  EXPECT_TRUE(p.IncludeLengthInNp);
  EXPECT_EQ(QStringLiteral("играет: %1"), p.NpWhilePlaying);
  EXPECT_EQ(QStringLiteral("пауза: %1"), p.NpWhenPaused);
  EXPECT_EQ(QStringLiteral("стоп: %1"), p.NpWhenStopped);
  EXPECT_EQ(QStringLiteral("выход"), p.NpOnExit);
  // Left is the x and Top the y: the store has Top 120 and Left 140.
  EXPECT_EQ(QPoint(140, 120), p.pos());
  EXPECT_EQ(500, p.PlaylistLeft);
  EXPECT_EQ(60, p.PlaylistTop);
  EXPECT_EQ(300, p.PlaylistWidth);
  EXPECT_EQ(200, p.PlaylistHeight);
  EXPECT_EQ(QStringLiteral("DejaVu Serif"), p.PlaylistNormalFont->family());
  EXPECT_EQ(12, p.PlaylistNormalFont->pointSize());
  EXPECT_EQ(204, p.PlaylistNormalFontCharset);
  EXPECT_EQ(0x00336699u, p.PlaylistNormalFontColor);
  EXPECT_EQ(26, StyleCodeOf(*p.PlaylistNormalFont));
  EXPECT_EQ(QStringLiteral("Liberation Mono"), p.PlaylistSelectedFont->family());
  EXPECT_EQ(14, p.PlaylistSelectedFont->pointSize());
  EXPECT_EQ(161, p.PlaylistSelectedFontCharset);
  EXPECT_EQ(0x80000012u, p.PlaylistSelectedFontColor);
  EXPECT_EQ(4, StyleCodeOf(*p.PlaylistSelectedFont));
  EXPECT_FALSE(p.PlaylistOddItems);
  EXPECT_FALSE(p.StopOnExit);
  EXPECT_TRUE(p.CdCheckEnabled());
  EXPECT_TRUE(p.Timer4->isActive());
  // The stored interval is in seconds and the timer's in milliseconds, so 7 becomes 7000.
  EXPECT_EQ(7000, p.Timer4->interval());
  EXPECT_FALSE(p.AutoscrollSongname);
  EXPECT_TRUE(p.LookUpNewDiscs);
  // The main window's check marks follow the state.
  EXPECT_TRUE(p.Shuffle->isChecked());
  EXPECT_TRUE(p.RepeatAction->isChecked());
  EXPECT_TRUE(p.RezhOznak->isChecked());
  EXPECT_TRUE(p.TimeLeftMI->isChecked());
  EXPECT_FALSE(p.TimeElapsedMI->isChecked());
  EXPECT_TRUE(p.TimeLeftPMI->isChecked());
  EXPECT_FALSE(p.TimeElapsedPMI->isChecked());
  EXPECT_FALSE(p.AutoScrollMI->isChecked());
  EXPECT_FALSE(p.AutoScrollPMI->isChecked());

  Exit();
  // Goes over the values that were stored at the beginning. "Use UTF-8 in np" is also written at
  // exit but is not in this list; the encoding test checks it.
  for (const Setting& setting : settings) {
    EXPECT_EQ(setting.value, Stored(setting.name)) << setting.name;
  }
}

// The encoding is kept in "Use OEM codepage" as before and in a value added beside it, which a
// store from before UTF-8 lacks and an older player neither reads nor writes.
// The settings as regedit exports them on Windows: "Windows Registry Editor Version 5.00" in
// UTF-16LE with a byte-order mark, or REGEDIT4 in the ANSI code page (Windows-1251 on a Russian
// system); CR LF line ends, and the now-playing file's name as a REG_EXPAND_SZ, whose hex(2)
// bytes regedit writes in the export's own code and wraps after 80 columns.
std::string WindowsExport(const std::vector<Setting>& settings, bool unicode) {
  const auto escaped = [](const std::string& text) {
    std::string out;
    for (const char c : text) {
      if (c == '\\' || c == '"') out += '\\';
      out += c;
    }
    return out;
  };
  // The text is put together as UTF-8 in both cases and converted as a whole at the end, so the
  // two forms differ here only in the header line and in the bytes of the expandable string.
  std::string text = std::string(unicode ? "Windows Registry Editor Version 5.00" : "REGEDIT4") +
                     "\r\n\r\n[HKEY_CURRENT_USER\\" + kKey + "]\r\n";
  for (const Setting& setting : settings) {
    std::string line = "\"" + escaped(setting.name) + "\"=";
    if (const auto* number = std::get_if<std::int32_t>(&setting.value)) {
      // Eight hexadecimal digits and the closing zero. The cast to unsigned makes a negative
      // number print as its 32 bits, so the selected font's colour comes out as 80000012.
      char digits[9];
      std::snprintf(digits, sizeof digits, "%08x", static_cast<std::uint32_t>(*number));
      line += std::string("dword:") + digits;
    } else if (setting.name == "NP file name") {
      const QString value = QString::fromStdString(std::get<std::string>(setting.value));
      // The bytes include the string's closing zero: two bytes in UTF-16, one in Windows-1251.
      // utf16() gives the units in the machine's own byte order, which is the little-endian order
      // of the export on a little-endian machine.
      QByteArray bytes =
          unicode
              ? QByteArray(reinterpret_cast<const char*>(value.utf16()), value.size() * 2) +
                    QByteArray(2, '\0')
              : QByteArray::fromStdString(Utf8ToCp1251(value.toStdString())) + QByteArray(1, '\0');
      line += "hex(2):";
      for (qsizetype i = 0; i < bytes.size(); ++i) {
        char byte[4];
        // Without the cast to unsigned char, a Cyrillic byte could be extended as a negative
        // number and print as ffffff and more, cut off by the small buffer.
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(bytes[i]));
        if (i > 0) line += ",";
        // The difference is the length of the current line plus one. On a continuation line it
        // counts from the line feed; on the first line rfind gives npos, which is -1 in unsigned
        // arithmetic, so the same formula holds. A break comes once the line has 76 characters or
        // more. A line of 75 still takes two digits and a comma, making 78, and ends with the
        // backslash as the 79th.
        if (line.size() - line.rfind('\n') > 76) line += "\\\r\n  ";
        line += byte;
      }
    } else {
      line += "\"" + escaped(std::get<std::string>(setting.value)) + "\"";
    }
    text += line + "\r\n";
  }
  text += "\r\n";
  // The hex(2) bytes were converted one by one above and are plain ASCII digits by now, so this
  // conversion does not touch them a second time.
  if (!unicode) return Utf8ToCp1251(text);
  const QString wide = QString::fromStdString(text);
  // FF FE is the byte-order mark of little-endian UTF-16. The length is given in bytes, two for
  // each unit, because the text is full of zero bytes that would end a C string.
  return "\xFF\xFE" +
         std::string(reinterpret_cast<const char*>(wide.utf16()), std::size_t(wide.size()) * 2);
}

// The file is written byte for byte and not through Store, so the reading of the foreign form is
// what is tested. The comparison after Exit then goes through the file as the player has rewritten
// it.
TEST_F(SettingsTest, AnExportOfWindowsRegeditIsReadWholeAndWrittenBackInTheStoresOwnForm) {
  AddDrive('D', {180000, 200000});
  AddDrive('E', {100000, 100000, 100000});
  for (const bool unicode : {true, false}) {
    SCOPED_TRACE(unicode ? "version 5.00, UTF-16" : "REGEDIT4, Windows-1251");
    const std::vector<Setting> settings = FullStore();
    QFile::remove(QString::fromStdString(RegistryStorePath().string()));
    ASSERT_TRUE(
        test::WriteFileBytes(RegistryStorePath().string(), WindowsExport(settings, unicode)));
    Start();
    // Index 10 is "Title format" in FullStore's order; a value inserted before it there would
    // shift the index.
    EXPECT_EQ(QString::fromStdString(std::get<std::string>(settings[10].value)),
              player->TitleFormat);
    EXPECT_TRUE(player->NpFileName.endsWith(QStringLiteral("сейчас.txt")))
        << player->NpFileName.toStdString();
    Exit();
    for (const Setting& setting : settings) {
      EXPECT_EQ(setting.value, Stored(setting.name)) << setting.name;
    }
    // Read as bytes because Registry would hide the form. The header must be followed by bare line
    // feeds and the Cyrillic text must be in UTF-8, whichever of the two forms was read.
    const std::string written = test::ReadFileBytes(RegistryStorePath().string());
    EXPECT_TRUE(written.starts_with("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software")) << written;
    EXPECT_NE(written.find("\"np when paused\"=\"пауза: %1\""), std::string::npos) << written;
  }
}

TEST_F(SettingsTest, TheNowPlayingEncodingKeepsOldStoresAndOlderPlayersAtTheirChoice) {
  using player::NpEncoding;
  // An empty utf8 leaves the added value out of the store, as in an old one. fellBack says whether
  // the read ends in the defaults for everything.
  struct Case {
    const char* what;
    std::int32_t oem;
    std::optional<StoredValue> utf8;
    NpEncoding read;
    bool fellBack;
  };
  const std::vector<Case> cases = {
      {"an old store with OEM", 1, std::nullopt, NpEncoding::Oem, false},
      {"an old store with Windows", 0, std::nullopt, NpEncoding::Windows, false},
      {"UTF-8", 0, 1, NpEncoding::Utf8, false},
      {"Windows", 0, 0, NpEncoding::Windows, false},
      // An older player reading the UTF-8 store above writes Windows-1251; chosen OEM there, it
      // leaves the added value as it was, and OEM stands.
      {"OEM chosen in an older player", 1, 1, NpEncoding::Oem, false},
      {"the added value of the wrong kind", 0, "1", NpEncoding::Utf8, true},
  };
  AddDrive('D', {180000});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(QString::fromStdString(RegistryStorePath().string()));
    // FullStore does not contain "Use UTF-8 in np", so appending it below cannot make a duplicate.
    std::vector<Setting> settings = FullStore();
    Replace(settings, "Use OEM codepage", c.oem);
    if (c.utf8) settings.push_back({"Use UTF-8 in np", *c.utf8});
    Store(settings);
    Start();
    EXPECT_EQ(c.read, player->NowPlayingEncoding());
    // The store has 0 for "Replace russian H" while the default is on, so this one field tells a
    // fallback from a whole read.
    EXPECT_EQ(c.fellBack, player->ReplaceRussianH) << "true only by the defaults";
    Exit();
    // Written back so that an older player finds the same choice, UTF-8 as Windows-1251.
    EXPECT_EQ(StoredValue{c.read == NpEncoding::Oem ? 1 : 0}, Stored("Use OEM codepage"));
    EXPECT_EQ(StoredValue{c.read == NpEncoding::Utf8 ? 1 : 0}, Stored("Use UTF-8 in np"));
  }
}

TEST_F(SettingsTest, TheFirstFailedReadGivesEveryDefaultAtOnce) {
  // change edits the full list before it is stored. positionRead says whether "Top" and "Left"
  // come before the broken value in reading order, so that the main window already stands at its
  // stored place.
  struct Case {
    const char* what;
    std::function<void(std::vector<Setting>&)> change;
    bool positionRead;
  };
  const std::vector<Case> cases = {
      {"\"Preview length\" missing", [](std::vector<Setting>& s) { Remove(s, "Preview length"); },
       false},
      {"\"Title format\" stored as a DWORD",
       [](std::vector<Setting>& s) { Replace(s, "Title format", 5); }, false},
      {"\"Shuffle\" stored as a string",
       [](std::vector<Setting>& s) { Replace(s, "Shuffle", "1"); }, false},
      // The window position is read before the failure and stays; the play list window would
      // open beside the main window at its new place.
      {"\"Playlist left\" stored as a string",
       [](std::vector<Setting>& s) { Replace(s, "Playlist left", "500"); }, true},
  };
  AddDrive('D', {180000});
  AddDrive('E', {180000});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(QString::fromStdString(RegistryStorePath().string()));
    std::vector<Setting> settings = FullStore();
    c.change(settings);
    Store(settings);
    Start();
    ExpectDefaults();
    // The saved drive E:\ is forgotten too, so the first drive is chosen.
    EXPECT_EQ(QStringLiteral("D:\\"), player->DefaultDrive);
    ExpectFontsAndCheckAsCreated();
    // The equality is checked in both directions: with "Playlist left" broken the window must be
    // at 140, 120, and with the earlier values broken it must not be there.
    EXPECT_EQ(c.positionRead, player->pos() == QPoint(140, 120));
    // Worked out from the window's real position, so in the last case the play list goes beside
    // the window at x 140 and not at the stored 500, which is a text there and cannot be used.
    EXPECT_EQ(player->x() + player->frameGeometry().width() + 2, player->PlaylistLeft);
    EXPECT_EQ(player->y(), player->PlaylistTop);
    // The fallback is silent towards the user: no message box, only a note in the diagnostics,
    // which a later test checks.
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].text.toStdString());
    Exit();
  }
}

TEST_F(SettingsTest, AStoreFromBeforeTheLookupOfNewDiscsKeepsEveryValueAndLooksNothingUp) {
  AddDrive('D', {180000, 200000});
  AddDrive('E', {100000, 100000, 100000});
  std::vector<Setting> settings = FullStore();
  Remove(settings, "Look up new discs");
  Store(settings);
  Start();
  EXPECT_FALSE(player->LookUpNewDiscs);
  EXPECT_EQ(25, player->PreviewLength);
  EXPECT_EQ(QStringLiteral("E:\\"), player->DefaultDrive);
  EXPECT_FALSE(player->AutoscrollSongname);
  Exit();
  // Exit writes the missing value with its default, so the store has it from the next start on.
  // All the other values must come back as they were stored.
  settings.push_back({"Look up new discs", 0});
  for (const Setting& setting : settings) {
    EXPECT_EQ(setting.value, Stored(setting.name)) << setting.name;
  }
}

// Every value added after the store's first form, now and later, is missing from an older
// store: that store keeps every other value, and the added one takes its default without a note.
// A damaged value of the first form still gives every default, and the diagnostics say which.
TEST_F(SettingsTest, AStoreWithoutAnAddedValueKeepsTheRestAndAFallbackIsNoted) {
  AddDrive('D', {180000, 200000});
  AddDrive('E', {100000, 100000, 100000});
  int added = 0;
  for (const std::string& name : kWriteOrder) {
    // The names come from the table of settings and not from a list in this test, so a value added
    // later to kWriteOrder is tried here too without a change.
    if (player::IsOriginalKey(name)) continue;
    ++added;
    SCOPED_TRACE(name);
    QFile::remove(QString::fromStdString(RegistryStorePath().string()));
    std::vector<Setting> settings = FullStore();
    Remove(settings, name);
    Store(settings);
    // Declared inside the loop, so each round starts with no notes from the round before.
    const diag::Capture notes;
    Start();
    EXPECT_EQ(25, player->PreviewLength) << "not the default";
    EXPECT_EQ(QStringLiteral("E:\\"), player->DefaultDrive);
    EXPECT_FALSE(player->AutoscrollSongname);
    for (const diag::Capture::Entry& note : notes.Entries()) {
      EXPECT_NE(diag::Layer::Player, note.layer) << note.text;
    }
    Exit();
  }
  // Guards against a loop that skips every name and passes without having tested anything.
  EXPECT_GE(added, 2) << "the UTF-8 choice and the lookup of new discs came later";

  QFile::remove(QString::fromStdString(RegistryStorePath().string()));
  std::vector<Setting> settings = FullStore();
  Remove(settings, "Preview length");
  Store(settings);
  const diag::Capture notes;
  Start();
  ExpectDefaults();
  // An assertion and not an expectation, because the next lines index the first entry. Exactly one
  // note is wanted: the first failed read ends the reading, so nothing further can be reported.
  ASSERT_EQ(1u, notes.Entries().size());
  EXPECT_EQ(diag::Layer::Player, notes.Entries()[0].layer);
  EXPECT_NE(std::string::npos, notes.Entries()[0].text.find("\"Preview length\""))
      << notes.Entries()[0].text;
  Exit();
}

// Everything before the last value in this list's order has been read when the failure comes. The
// fields that ExpectDefaults looks at are set back, while the position, the font names, the
// charset, the normal font's style and the check's interval keep the stored values.
TEST_F(SettingsTest, ValuesReadBeforeAFailureWithoutDefaultKeepWhatWasRead) {
  std::vector<Setting> settings = FullStore();
  Remove(settings, "Autoscroll songname");  // the last value
  Store(settings);
  Start();
  ExpectDefaults();
  EXPECT_EQ(QPoint(140, 120), player->pos());
  EXPECT_EQ(QStringLiteral("DejaVu Serif"), player->PlaylistNormalFont->family());
  EXPECT_EQ(204, player->PlaylistNormalFontCharset);
  EXPECT_EQ(26, StyleCodeOf(*player->PlaylistNormalFont));
  EXPECT_EQ(QStringLiteral("Liberation Mono"), player->PlaylistSelectedFont->family());
  // The store says 4, italic, but this style does have a default for the fallback, so the code is
  // 2 again.
  EXPECT_EQ(2, StyleCodeOf(*player->PlaylistSelectedFont)) << "the selected font's default: bold";
  EXPECT_EQ(7000, player->Timer4->interval());
}

TEST_F(SettingsTest, StringValuesThatAreNoFailure) {
  // change works on the stored key and not on the list, since deleting a value or writing an
  // expandable string is beyond what Setting can express. field points to the member of the window
  // that must hold the result, so one loop can check different settings.
  struct Case {
    const char* what;
    std::function<void(Registry&)> change;
    const char* name;
    QString read;
    QString player::TMainF::*field;
  };
  const std::vector<Case> cases = {
      {"\"NP file name\" deleted", [](Registry& r) { r.DeleteValue("NP file name"); },
       "NP file name", QString(), &player::TMainF::NpFileName},
      {"empty \"Title format\"", [](Registry& r) { r.WriteString("Title format", ""); },
       "Title format", QString(), &player::TMainF::TitleFormat},
      {"\"Title format\" as an expandable string, taken as stored",
       [](Registry& r) { r.WriteExpandString("Title format", "%USERPROFILE% %2"); }, "Title format",
       QStringLiteral("%USERPROFILE% %2"), &player::TMainF::TitleFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(QString::fromStdString(RegistryStorePath().string()));
    Store(FullStore());
    {
      // The block ends the Registry object's life before Start, so the player does not open the
      // key while the test still holds it.
      Registry registry;
      ASSERT_TRUE(registry.OpenKey(kKey, false));
      c.change(registry);
    }
    Start();
    EXPECT_EQ(c.read, (*player).*(c.field));
    // No fallback: what was read before stays, and the last value is read too.
    EXPECT_EQ(25, player->PreviewLength);
    EXPECT_FALSE(player->AutoscrollSongname);
    Exit();
    // A value that was missing is written as an empty string, so the deleted file name is back in
    // the store, empty, after one run.
    EXPECT_EQ(StoredValue{c.read.toStdString()}, Stored(c.name));
  }
}

TEST_F(SettingsTest, StoredPlacesAndSizesAreFittedOntoTheScreens) {
  // The store may be edited by hand: a typo must not paint a window of 32767 pixels nor put
  // one where no screen shows it.
  AddDrive('D', {180000, 200000});
  AddDrive('E', {100000, 100000, 100000});
  // With both ends of the 32-bit range, a sum such as left plus width does not fit into 32 bits,
  // so the fitting has to get by without relying on it.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    const char* name;
    std::int32_t left, top, width, height;
  } cases[] = {
      {"largest numbers", kMax, kMax, kMax, kMax},
      {"smallest numbers", kMin, kMin, kMin, kMin},
      {"far off and too large", 20000, -20000, 20000, 20000},
  };
  // The available geometry leaves out the space that the desktop keeps for panels, so the windows
  // have to stay clear of that too.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Setting> settings = FullStore();
    Replace(settings, "Left", c.left);
    Replace(settings, "Top", c.top);
    Replace(settings, "Playlist left", c.left);
    Replace(settings, "Playlist top", c.top);
    Replace(settings, "Playlist width", c.width);
    Replace(settings, "Playlist height", c.height);
    Store(settings);
    player::TMainF& p = Start();
    // FullStore has "Show playlist" set to 1, so the window must exist; the assertion stops the
    // test before PlayListF is used without one.
    ASSERT_TRUE(p.PlayListExists());
    const QRect playList(p.PlayListF->pos(), p.PlayListF->size());
    EXPECT_TRUE(screen.contains(playList)) << playList.x() << "," << playList.y() << " "
                                           << playList.width() << "x" << playList.height();
    // Fitting a negative size must not give a window below its minimum width.
    EXPECT_GE(playList.width(), p.PlayListF->minimumWidth());
    // For the main window only the upper left corner is required to be on the screen, while the
    // play list has to fit with its whole area.
    EXPECT_TRUE(screen.contains(p.pos())) << p.pos().x() << "," << p.pos().y();
    Exit();
  }
}

TEST_F(SettingsTest, StyleCodesOfThePlayListFonts) {
  // An even code from 0 to 30 is the set of styles adding up to it; any other leaves the style
  // as the font was created (no style), and that is written back.
  struct Case {
    std::int32_t stored;
    bool bold, italic, underline, strikeOut;
    std::int32_t written;
  };
  // 22 is 2 + 4 + 16, so all but underline. The last three rows are codes that are refused: 7 is
  // odd, 32 is above 30, and -2 is below 0.
  const Case cases[] = {
      {22, true, true, false, true, 22},   {26, true, false, true, true, 26},
      {30, true, true, true, true, 30},    {0, false, false, false, false, 0},
      {7, false, false, false, false, 0},  {32, false, false, false, false, 0},
      {-2, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    QFile::remove(QString::fromStdString(RegistryStorePath().string()));
    std::vector<Setting> settings = FullStore();
    Replace(settings, "Playlist normal font style", c.stored);
    Replace(settings, "Playlist selected font style", c.stored);
    Store(settings);
    Start();
    // Both fonts must give the same result, so a refused code leaves the selected font without
    // bold too. Its bold default belongs to the fallback, and a refused code causes none.
    for (const QFont* font :
         {player->PlaylistNormalFont.get(), player->PlaylistSelectedFont.get()}) {
      EXPECT_EQ(c.bold, font->bold());
      EXPECT_EQ(c.italic, font->italic());
      EXPECT_EQ(c.underline, font->underline());
      EXPECT_EQ(c.strikeOut, font->strikeOut());
    }
    EXPECT_FALSE(player->AutoscrollSongname) << "the values after the styles are read";
    Exit();
    EXPECT_EQ(c.written, StoredInteger("Playlist normal font style"));
    EXPECT_EQ(c.written, StoredInteger("Playlist selected font style"));
  }
}

TEST_F(SettingsTest, FontChangesDuringTheRunAreWrittenAtExit) {
  Start();
  player->PlaylistNormalFont->setFamily(QStringLiteral("Шрифт \"№1\""));
  // A font set in pixels has no point size, so the sign of the stored number has to tell the two
  // units apart: 12 stands for points, -20 for 20 pixels.
  player->PlaylistNormalFont->setPixelSize(20);
  player->PlaylistNormalFont->setBold(true);
  player->PlaylistNormalFont->setUnderline(true);
  player->PlaylistNormalFont->setStrikeOut(true);
  player->PlaylistSelectedFontColor = 0x000000FF;
  Exit();
  EXPECT_EQ(StoredValue{"Шрифт \"№1\""}, Stored("Playlist normal font"));
  EXPECT_EQ(-20, StoredInteger("Playlist normal font size")) << "a size in pixels is negative";
  EXPECT_EQ(26, StoredInteger("Playlist normal font style"));
  EXPECT_EQ(0xFF, StoredInteger("Playlist selected font color"));

  // The second start reads what the Exit above has written, so the quotes in the name and the
  // negative size are checked on their way back in as well.
  Start();
  EXPECT_EQ(QStringLiteral("Шрифт \"№1\""), player->PlaylistNormalFont->family());
  EXPECT_EQ(20, player->PlaylistNormalFont->pixelSize());
  EXPECT_EQ(26, StyleCodeOf(*player->PlaylistNormalFont));
  EXPECT_EQ(0xFFu, player->PlaylistSelectedFontColor);
}

TEST_F(SettingsTest, OutOfRangeFontValuesChangeNothing) {
  // The sizes lie below and far above what is accepted, and the charsets 300 and -1 lie outside
  // the range of one byte. Such values have the right kind, so they are skipped one by one and do
  // not cause the fallback that a wrong kind does.
  std::vector<Setting> settings = FullStore();
  Replace(settings, "Playlist normal font size", 0);
  Replace(settings, "Playlist normal font charset", 300);
  Replace(settings, "Playlist selected font size", 1000000);
  Replace(settings, "Playlist selected font charset", -1);
  Store(settings);
  Start();
  const QFont plain;
  EXPECT_EQ(plain.pointSize(), player->PlaylistNormalFont->pointSize());
  EXPECT_EQ(plain.pointSize(), player->PlaylistSelectedFont->pointSize());
  EXPECT_EQ(1, player->PlaylistNormalFontCharset);
  EXPECT_EQ(1, player->PlaylistSelectedFontCharset);
  EXPECT_FALSE(player->AutoscrollSongname) << "no failure: the rest is read";
}

TEST_F(SettingsTest, ThePeriodicCdCheck) {
  struct Case {
    std::int32_t enabled;
    std::int32_t seconds;
    bool runs;
  };
  // Switched on with interval 0 (or less) the check never fires, and is written back as it was.
  const Case cases[] = {{1, 0, false}, {1, -3, false}, {0, 5, false}, {1, 30, true}};
  for (const Case& c : cases) {
    // Message joins the two numbers into one label, so a failure names the row it came from.
    SCOPED_TRACE(testing::Message() << c.enabled << " " << c.seconds);
    QFile::remove(QString::fromStdString(RegistryStorePath().string()));
    std::vector<Setting> settings = FullStore();
    Replace(settings, "Enable auto CD Check", c.enabled);
    Replace(settings, "CD Check interval", c.seconds);
    Store(settings);
    Start();
    EXPECT_EQ(c.enabled != 0, player->CdCheckEnabled());
    // Multiplied in 64 bits, so the expected value would not overflow for a large number of
    // seconds either. An interval of -3 is kept as -3000 and not raised to 0.
    EXPECT_EQ(std::int64_t{c.seconds} * 1000, player->CdCheckInterval());
    // CdCheckEnabled reports the setting and isActive whether the timer runs, and the two differ
    // for the first two rows: switched on, but with no positive interval.
    EXPECT_EQ(c.runs, player->Timer4->isActive());
    if (c.runs) {
      EXPECT_EQ(c.seconds * 1000, player->Timer4->interval());
    }
    Exit();
    EXPECT_EQ(c.enabled, StoredInteger("Enable auto CD Check"));
    EXPECT_EQ(c.seconds, StoredInteger("CD Check interval"));
  }
}

TEST_F(SettingsTest, AutoSaveStateDecidesWhichStateOutlastsTheRun) {
  // During the run the user switches shuffle, repeat, intro mode and the time display to the
  // other state. The play list window is asked for at start; whether it is open at exit is
  // what "Show playlist" records with "Auto save state" on.
  for (const bool autoSave : {false, true}) {
    for (const bool stored : {false, true}) {
      SCOPED_TRACE(testing::Message() << "auto save " << autoSave << ", stored " << stored);
      QFile::remove(QString::fromStdString(RegistryStorePath().string()));
      // The drives stay in the shared table from one round to the next, so it is cleared before
      // the same letter is added again.
      DriveTable::Instance().Clear();
      AddDrive('D', {180000, 200000, 240000});
      std::vector<Setting> settings = FullStore();
      Replace(settings, "Auto save state", autoSave ? 1 : 0);
      for (const char* name : {"Shuffle", "Repeat", "Force play", "Show time left"}) {
        Replace(settings, name, stored ? 1 : 0);
      }
      Replace(settings, "Show playlist", 1);
      Store(settings);
      Start();
      ASSERT_FALSE(player->NoDisc);
      EXPECT_EQ(stored, player->ShuffleOn);
      // Shuffle is switched through its command, which needs to arrive at the opposite state; the
      // other three are set directly in their fields.
      player->ShuffleExecute();
      EXPECT_EQ(!stored, player->ShuffleOn);
      player->RepeatOn = !stored;
      player->ForcePlay = !stored;
      player->ShowTimeLeft = !stored;
      // Asked before Exit, because the window is gone when the stored value is compared.
      const bool playListOpen = player->PlayListExists();
      Exit();
      // With "Auto save state" on, the state at the end of the run is written; with it off, the
      // state read at start. For a stored 1 that has been switched to 0 during the run, the first
      // gives 0 and the second 1.
      const std::int32_t expected = (autoSave ? !stored : stored) ? 1 : 0;
      EXPECT_EQ(expected, StoredInteger("Shuffle"));
      EXPECT_EQ(expected, StoredInteger("Repeat"));
      EXPECT_EQ(expected, StoredInteger("Force play"));
      EXPECT_EQ(expected, StoredInteger("Show time left"));
      // With "Auto save state" off, the 1 from the store has to stay whatever the window did
      // during the run.
      EXPECT_EQ(autoSave ? (playListOpen ? 1 : 0) : 1, StoredInteger("Show playlist"));
    }
  }
}

TEST_F(SettingsTest, APlayListOpenWhenTheProgramEndsIsOpenAtTheNextStartAtItsBounds) {
  // The program ends through its event loop, which closes the remaining windows on the way out
  // (the play list among them) before the settings are written.
  struct Way {
    const char* name;
    std::function<void(player::TMainF&)> end;
  };
  const std::vector<Way> ways = {
      {"close box", [](player::TMainF& window) { window.close(); }},
      {"Выход", [](player::TMainF& window) { window.N8->trigger(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    QFile::remove(QString::fromStdString(RegistryStorePath().string()));
    DriveTable::Instance().Clear();
    AddDrive('D', {180000, 200000});
    std::vector<Setting> settings = FullStore();
    Replace(settings, "Auto save state", 1);
    Replace(settings, "Show playlist", 1);
    Store(settings);
    Start();
    // Qt reports the last window as closed only after a visible one was closed, so the main window
    // has to be shown before the loop runs.
    player->show();
    ASSERT_TRUE(player->PlayListExists());
    player->PlayListF->move(120, 140);
    player->PlayListF->resize(300, 280);
    const QRect bounds(player->PlayListF->pos(), player->PlayListF->size());

    bool lastWindowClosed = false;
    const QMetaObject::Connection watch = QObject::connect(
        qApp, &QGuiApplication::lastWindowClosed, [&lastWindowClosed] { lastWindowClosed = true; });
    // A timer of 0 ms fires once the event loop is running. Closing the window before exec would
    // not test the way out through the loop.
    QTimer::singleShot(0, player.get(), [this, &way] { way.end(*player); });
    // Keeps the test from hanging if the closing does not end the loop: after 10 s the loop quits
    // anyway, and the flag, still false, makes the assertion below fail.
    QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    // The connected lambda refers to a local variable of this round, so it must not be called
    // after the round has ended.
    QObject::disconnect(watch);
    ASSERT_TRUE(lastWindowClosed) << "the event loop did not end by the closing";
    // The window has been closed in the loop already, so only the destruction is left, and it is
    // this that writes the settings. The play list was closed before that, yet it has to be
    // recorded as open, with its last bounds.
    player.reset();
    EXPECT_EQ(1, StoredInteger("Show playlist"));
    EXPECT_EQ(bounds.x(), StoredInteger("Playlist left"));
    EXPECT_EQ(bounds.y(), StoredInteger("Playlist top"));
    EXPECT_EQ(bounds.width(), StoredInteger("Playlist width"));
    EXPECT_EQ(bounds.height(), StoredInteger("Playlist height"));

    Start();
    ASSERT_TRUE(player->PlayListExists());
    EXPECT_EQ(bounds.topLeft(), player->PlayListF->pos());
    EXPECT_EQ(bounds.size(), player->PlayListF->size());
    Exit();
  }
}

TEST_F(SettingsTest, AKeyThatCannotBeCreatedGivesDefaultsAndAnErrorAtExit) {
  // The store's folder is taken by a file: nothing can be read or written.
  const QString folder = config.file(QStringLiteral("sorvocdplayer"));
  // Opening the file for writing creates it, empty, under the name that the store's folder needs,
  // so the folder cannot be made.
  QFile blocker(folder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  AddDrive('D', {180000});
  Start();
  ExpectDefaults();
  EXPECT_TRUE(messages.empty());
  Exit();
  // One message and not one for every setting: the writing ends at the first failure, and "Auto
  // play" is the first value in the write order.
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(MessageKind::Error, messages[0].kind);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Auto play")))
      << messages[0].text.toStdString();
}

TEST_F(SettingsTest, AFailingWriteEndsTheWritingThere) {
  Store(FullStore());
  AddDrive('E', {100000});
  Start();
  player->PreviewLength = 40;                            // written before the failure
  // A zero character inside the text makes the write of this value fail, while the values before
  // it in the write order are already in the store.
  player->TitleFormat = QStringLiteral("a") + QChar(0);  // cannot be stored
  player->NpOnExit = QStringLiteral("другое");           // written after it
  Exit();
  ASSERT_EQ(1u, messages.size());
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Title format")))
      << messages[0].text.toStdString();
  EXPECT_EQ(40, StoredInteger("Preview length"));
  // The value that failed and those after it keep what an earlier run left, so the store holds a
  // mixture: 40 is new, the title format and "np on exit" are old.
  EXPECT_EQ(StoredValue{"%1 — \"%2\" \\ %3"}, Stored("Title format"));
  EXPECT_EQ(StoredValue{"выход"}, Stored("np on exit"));
}

TEST_F(SettingsTest, AutoPlayStartsTheLoadedDisc) {
  // The store names E:\, but D is the only drive, so it becomes the current one and its disc is
  // the one that has to start.
  auto d = AddDrive('D', {180000, 200000});
  std::vector<Setting> settings = FullStore();
  Replace(settings, "Auto play", 1);
  Replace(settings, "Shuffle", 0);
  Store(settings);
  Start();
  EXPECT_TRUE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("воспр."), State());
  EXPECT_TRUE(d->Playing());
}

TEST_F(SettingsTest, TheSavedDefaultDrive) {
  struct Case {
    std::string saved;
    QString current;
  };
  // Missing from the drive box (or empty): the first listed drive becomes current. Listed at
  // another position: that entry is chosen.
  const Case cases[] = {{"G:\\", QStringLiteral("D:\\")},
                        {"", QStringLiteral("D:\\")},
                        {"F:\\", QStringLiteral("F:\\")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    QFile::remove(QString::fromStdString(RegistryStorePath().string()));
    DriveTable::Instance().Clear();
    // The three discs have one, two and three tracks, in the order of the drive box, so the number
    // of tracks tells which disc was loaded.
    AddDrive('D', {180000});
    AddDrive('E', {180000, 200000});
    AddDrive('F', {100000, 100000, 100000});
    std::vector<Setting> settings = FullStore();
    Replace(settings, "Default drive", c.saved);
    Store(settings);
    Start();
    EXPECT_EQ(c.current, player->cbxDrives->currentText());
    EXPECT_EQ(c.current, player->DefaultDrive);
    ASSERT_NE(nullptr, player->CD);
    EXPECT_EQ(player->cbxDrives->currentIndex() + 1, player->CD->TrackCount);
    Exit();
    EXPECT_EQ(StoredValue{c.current.toStdString()}, Stored("Default drive"));
  }
}

}  // namespace
