// What a later start's command line asks of the running player, read without the player: which
// command lines the entry hands over itself, and the messages they become.
#include "handover/commandline.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvo::handover {
namespace {

const std::string kSetTrack(kSetTrackMessage);
const std::string kPlayDrive(kPlayDriveMessage);

std::string Describe(const std::vector<std::string_view>& arguments) {
  std::string text;
  for (const auto argument : arguments) text += "[" + std::string(argument) + "]";
  return text;
}

TEST(PlainCommandLine, HandsOverPlainCommandLinesAndLeavesTheRestToThePlayer) {
  using Message = std::optional<PostFrame>;
  const struct {
    std::vector<std::string_view> arguments;
    bool plain;
    Message message;
  } cases[] = {
      {{}, true, std::nullopt},
      {{"/PLAY", "D:\\Track05.cda"}, true, PostFrame{kSetTrack, 1, 6805}},
      {{"/goto", "d:\\Track12.cda"}, true, PostFrame{kSetTrack, 0, 100 * 'd' + 12}},
      // Only the last two arguments count.
      {{"/OPEN", "x", "/Play", "E:\\Track01.cda"}, true, PostFrame{kSetTrack, 1, 6901}},
      {{"/DRIVE", "E:\\"}, true, PostFrame{kPlayDrive, 0, 6900}},
      {{"/drive", "e:"}, true, PostFrame{kPlayDrive, 0, 100 * 'e'}},
      {{"/DRIVE", ""}, true, std::nullopt},
      {{"/OPEN", "D:\\Track02.cda"}, true, std::nullopt},
      {{"/PLAYX", "D:\\Track02.cda"}, true, std::nullopt},
      // A lone argument may be a desktop address or a device.
      {{"cdda://sr0"}, false, std::nullopt},
      {{"/PLAY"}, false, std::nullopt},
      {{"D:\\Track05.cda"}, false, std::nullopt},
      // After /DRIVE an address or a device path names a device the player knows.
      {{"/DRIVE", "/dev/sr0"}, false, std::nullopt},
      {{"/DRIVE", "cdda://sr0"}, false, std::nullopt},
      {{"/DRIVE", "file:///dev/sr0"}, false, std::nullopt},
      {{"/DRIVE", "E"}, false, std::nullopt},
      // Text beyond ASCII: the player counts its characters and upper-cases it.
      {{"/PLAY", "Д:\\Track05.cda"}, false, std::nullopt},
      {{"/PLAY", "D:\\Трек05.cda"}, false, std::nullopt},
      {{"/drıve", "E:"}, false, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<PlainHandOver> read = ReadPlainCommandLine(c.arguments);
    ASSERT_EQ(read.has_value(), c.plain) << Describe(c.arguments);
    if (read) {
      EXPECT_EQ(read->message, c.message) << Describe(c.arguments);
    }
  }
}

TEST(PlainCommandLine, ATrackNumberThatIsNoneIsAnError) {
  try {
    ReadPlainCommandLine({"/PLAY", "D:\\Trackxy.cda"});
    ADD_FAILURE() << "xy taken as a number";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "'xy' не является целым числом");
  }
}

TEST(CommandLineMessage, CountsUtf16UnitsAndCarriesTheFirstUnitBeyondAscii) {
  EXPECT_EQ(CommandLineMessage(u"/PLAY", u"Д:\\Трек05.cda"),
            (PostFrame{kSetTrack, 1, 100 * 0x0414 + 5}));
  EXPECT_EQ(CommandLineMessage(u"/DRIVE", u"Ё:"), (PostFrame{kPlayDrive, 0, 100 * 0x0401}));
  // A character outside the basic plane is two units: the number's place moves with them.
  EXPECT_EQ(CommandLineMessage(u"/GOTO", u"D:\\\U0001F3B5\U0001F3B507.cda"),
            (PostFrame{kSetTrack, 0, 6807}));
  const struct {
    std::u16string path;
    const char* text;
  } errors[] = {
      {u"D:\\TrackЯ5.cda", "'Я5' не является целым числом"},
      {u"D:\\Track\U0001F3B5.cda", "'\U0001F3B5' не является целым числом"},
      {u"D:\\Track\xD800"
       u"5.cda",
       "'\uFFFD5' не является целым числом"},
  };
  for (const auto& c : errors) {
    try {
      CommandLineMessage(u"/PLAY", c.path);
      ADD_FAILURE() << c.text;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), c.text);
    }
  }
}

TEST(PlainCommandLine, ALoneImageArgumentIsItsFullPath) {
  const struct {
    std::string_view argument;
    std::string_view folder;
    std::optional<std::string> image;
  } cases[] = {
      {"/discs/album.cue", "/home/me", "/discs/album.cue"},
      {"album.CUE", "/home/me", "/home/me/album.CUE"},
      {"../Альбом.toc", "/home/me", "/home/me/../Альбом.toc"},
      {"file:///discs/%D0%90%20b.nrg", "/home/me", "/discs/А b.nrg"},
      {"FILE://localhost/discs/a.cue", "", "/discs/a.cue"},
      {"file:///discs/a.cue?x=1#y", "", "/discs/a.cue"},
      // Not an image, not of this machine, or not a file name at all.
      {"file://server/discs/a.cue", "/", std::nullopt},
      {"file:///discs/%zz.cue", "/", std::nullopt},
      {"file:///discs/%00.cue", "/", std::nullopt},
      {"smb://server/discs/a.cue", "/", std::nullopt},
      {"cdda://sr0", "/", std::nullopt},
      {"/dev/sr0", "/", std::nullopt},
      {"/discs/a.cue.mp3", "/", std::nullopt},
      {"/discs.cue/a", "/", std::nullopt},
      {"/discs/.cue/", "/", std::nullopt},
      {"album.cue", "", std::nullopt},
      {"", "/home/me", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImageArgument(c.argument, c.folder), c.image) << c.argument;
  }
}

}  // namespace
}  // namespace sorvo::handover
