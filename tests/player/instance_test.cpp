// The command line of a later start, as the two registered messages carry it.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/winmsg.h"
#include "player/mainf.h"
#include "support/tempdir.h"

using namespace sorvo;
using namespace sorvo::platform;

namespace {

struct Posted {
  UINT msg;
  WPARAM w;
  LPARAM l;
};

// Sends a command line to a message window of its own and records what arrives there, so the
// encoding is checked without a player window.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    player::RegisterPlayerMessages();
    window = std::make_unique<MessageWindow>("TMainFTest", "test");
    window->OnMessage = [this](UINT msg, WPARAM w, LPARAM l) { posted.push_back({msg, w, l}); };
  }
  std::vector<Posted> Send(const char* aSwitch, const char* path) {
    // Cleared first, so that the result holds this call's messages alone, and stays empty if
    // SendCommandLine throws.
    posted.clear();
    player::SendCommandLine(window->Handle(), QString::fromUtf8(aSwitch), QString::fromUtf8(path));
    // The messages reach OnMessage through the event loop, so it is run before the record is read.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    return posted;
  }

  test::TempDir runtime;
  std::unique_ptr<MessageWindow> window;
  std::vector<Posted> posted;
};

TEST_F(CommandLineTest, EncodesTheSwitchesAsMessages) {
  struct Case {
    const char* aSwitch;
    const char* path;
    UINT msg;
    WPARAM w;
    LPARAM l;
  };
  // The last number is 100 × the drive letter's character code + the track: "D:\Track05.cda" gives
  // 100 × 68 + 5 = 6805. The letter's case is kept, so 'd' gives 100 × 100 + 12 = 10012. The first
  // parameter is 1 for /PLAY and 0 for /GOTO.
  const std::vector<Case> cases = {
      {"/PLAY", "D:\\Track05.cda", player::UM_SetTrack, 1, 6805},
      {"/play", "D:\\Track05.cda", player::UM_SetTrack, 1, 6805},
      {"/goto", "d:\\Track12.cda", player::UM_SetTrack, 0, 100 * 'd' + 12},
      {"/GOTO", "E:\\Track00.cda", player::UM_SetTrack, 0, 6900},
      {"/DRIVE", "E:\\", player::UM_PlayDrive, 0, 6900},
      {"/Drive", "D:", player::UM_PlayDrive, 0, 6800},
  };
  for (const Case& c : cases) {
    const auto got = Send(c.aSwitch, c.path);
    // Fatal, because got[0] is read below.
    ASSERT_EQ(1u, got.size()) << c.aSwitch << " " << c.path;
    EXPECT_EQ(c.msg, got[0].msg) << c.aSwitch;
    EXPECT_EQ(c.w, got[0].w) << c.aSwitch;
    EXPECT_EQ(c.l, got[0].l) << c.aSwitch << " " << c.path;
  }
}

TEST_F(CommandLineTest, OtherSwitchesPostNothing) {
  for (const char* aSwitch : {"/OPEN", "", "PLAY", "/PLAYX"}) {
    EXPECT_TRUE(Send(aSwitch, "D:\\Track05.cda").empty()) << aSwitch;
  }
  // An empty path posts nothing with /DRIVE, whereas with /PLAY it throws, as the next test shows.
  EXPECT_TRUE(Send("/DRIVE", "").empty());
}

TEST_F(CommandLineTest, TrackDigitsThatAreNoNumberFailWithTheirText) {
  // The digits are the two characters before the last four, so "Track5.cda" yields "k5", and
  // "5.cda" just "5". "-5" is refused too, although it would parse as an integer.
  for (const auto& [path, text] :
       std::vector<std::pair<const char*, const char*>>{{"D:\\Trackxy.cda", "'xy'"},
                                                        {"D:\\Track5.cda", "'k5'"},
                                                        {"D:\\a", "''"},
                                                        {"", "''"},
                                                        {"5.cda", "'5'"},
                                                        {"D:\\Track-5.cda", "'-5'"}}) {
    try {
      Send("/PLAY", path);
      ADD_FAILURE() << path << " should not be taken as a number";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string::npos, std::string(error.what()).find(text))
          << path << ": " << error.what();
    }
    EXPECT_TRUE(posted.empty()) << path;
  }
}

TEST_F(CommandLineTest, FirstInstanceWhenNoWindowRuns) {
  // The fixture's own window is open under the name "TMainFTest" and does not count as a running
  // player.
  EXPECT_TRUE(
      player::IsFirstInstance({QStringLiteral("/PLAY"), QStringLiteral("D:\\Track05.cda")}));
  EXPECT_TRUE(posted.empty());
}

}  // namespace
