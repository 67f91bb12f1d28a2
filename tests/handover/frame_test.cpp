// The frames a later start sends to the running window, as the window reads them.
#include "handover/frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sorvo::handover {
namespace {

// Exercises the line protocol in both directions. ParseFrame turns one line, without its line end,
// into a post, front or open frame or into nothing; EncodeFrame writes a frame with its line end,
// or an empty string if it cannot be sent. FrameReader sits on top, joining pieces of a byte
// stream into lines and passing good frames to a callback. The second test ties the first two
// together by parsing what was encoded.
const std::string kSetTrack = "UM_SorvoCDPlayer_SetTrack";
const std::string kPlayDrive = "UM_SorvoCDPlayer_PlayDrive";

TEST(HandOverFrame, ParsesWellFormedFramesAndRejectsEverythingElse) {
  const std::string tooLongName(129, 'N');
  // The numbers sit on the 64-bit limits: 18446744073709551615 is accepted, while one more must be
  // refused rather than wrap to 0. A sign on the first number is refused as well, since C's own
  // unsigned parsing would take -1 and wrap it.
  const struct {
    std::string line;
    // Empty when the whole line must be refused; there is no partial result. Lines with a zero
    // byte are built with an explicit length, 14 or 13, because a plain literal would stop at that
    // byte: "OPEN /a" would be left, which is a valid frame.
    std::optional<Frame> expected;
  } cases[] = {
      {"POST UM_SorvoCDPlayer_SetTrack 1 6805", PostFrame{kSetTrack, 1, 6805}},
      {"POST Name 18446744073709551615 -9223372036854775808",
       PostFrame{"Name", UINTPTR_MAX, INTPTR_MIN}},
      {"FRONT", FrontFrame{}},
      {"FRONT STARTUP=kde-launch_TIME42", FrontFrame{"kde-launch_TIME42", ""}},
      {"FRONT ACTIVATION=a1b2", FrontFrame{"", "a1b2"}},
      {"FRONT STARTUP=s ACTIVATION=\"x\\y", FrontFrame{"s", "\"x\\y"}},
      {"", std::nullopt},
      {"front", std::nullopt},
      {"FRONT ", std::nullopt},
      {"FRONT STARTUP=", std::nullopt},
      {"FRONT ACTIVATION=a STARTUP=s", std::nullopt},
      {"FRONT STARTUP=s STARTUP=t", std::nullopt},
      {"FRONT STARTUP=s ", std::nullopt},
      {"FRONT ID=s", std::nullopt},
      {"FRONT STARTUP=" + std::string(101, 's'), std::nullopt},
      {"FRONT STARTUP=\x7f", std::nullopt},
      {"POST", std::nullopt},
      {"POST Name 1", std::nullopt},
      {"POST Name 1 2 3", std::nullopt},
      {"POST  Name 1 2", std::nullopt},
      {"POST Name 1 2 ", std::nullopt},
      {"POST Name x 2", std::nullopt},
      {"POST Name 1 2x", std::nullopt},
      {"POST Name -1 2", std::nullopt},
      {"POST Name +1 2", std::nullopt},
      {"POST Name 18446744073709551616 0", std::nullopt},
      {"POST Name 0 9223372036854775808", std::nullopt},
      {"POST Na\tme 1 2", std::nullopt},
      {"POST " + tooLongName + " 1 2", std::nullopt},
      {std::string("POST Na\0me 1 2", 14), std::nullopt},
      {"GET Name 1 2", std::nullopt},
      // An image's path: absolute, UTF-8 without control characters, blanks and all.
      {"OPEN /discs/Мой альбом (2001).cue", OpenFrame{"/discs/Мой альбом (2001).cue"}},
      {"OPEN /" + std::string(kMaxImagePathBytes - 1, 'a'),
       OpenFrame{"/" + std::string(kMaxImagePathBytes - 1, 'a')}},
      {"OPEN /" + std::string(kMaxImagePathBytes, 'a'), std::nullopt},
      {"OPEN ", std::nullopt},
      {"OPEN album.cue", std::nullopt},
      {"OPEN  /album.cue", std::nullopt},
      {"OPEN/album.cue", std::nullopt},
      {"open /album.cue", std::nullopt},
      {"OPEN /a\tb.cue", std::nullopt},
      {"OPEN /a\x1b[2Jb.cue", std::nullopt},
      {"OPEN /a\x7f.cue", std::nullopt},
      {std::string("OPEN /a\0b.cue", 13), std::nullopt},
      {"OPEN /\xC0\xAF.cue", std::nullopt},          // an overlong '/'
      {"OPEN /\xED\xA0\x80.cue", std::nullopt},      // a surrogate
      {"OPEN /\xF4\x90\x80\x80.cue", std::nullopt},  // beyond U+10FFFF
      {"OPEN /\xD0.cue", std::nullopt},              // a cut sequence
  };
  for (const auto& c : cases) {
    // An EXPECT, so one wrong case does not hide those after it.
    EXPECT_EQ(ParseFrame(c.line), c.expected) << "line: " << c.line;
  }
}

TEST(HandOverFrame, EncodesFramesThatParseBack) {
  // These include the extremes: both number limits, launch ids of 100 characters and the longest
  // path, whose leading slash counts towards kMaxImagePathBytes.
  const Frame frames[] = {PostFrame{kPlayDrive, 0, 6900}, PostFrame{"X", UINTPTR_MAX, INTPTR_MIN},
                          FrontFrame{}, FrontFrame{std::string(100, 's'), std::string(100, 'a')},
                          OpenFrame{"/" + std::string(kMaxImagePathBytes - 1, 'x')}};
  for (const Frame& frame : frames) {
    const std::string bytes = EncodeFrame(frame);
    // Must hold before back() and size() - 1 below, which have no meaning for an empty string.
    ASSERT_FALSE(bytes.empty());
    // The line end counts too. The reader drops over-long lines, so a frame above this limit could
    // be encoded yet not arrive.
    EXPECT_LE(bytes.size(), kMaxFrameBytes);
    ASSERT_EQ(bytes.back(), '\n');
    EXPECT_EQ(ParseFrame(std::string_view(bytes).substr(0, bytes.size() - 1)), frame);
  }
  EXPECT_EQ(EncodeFrame(PostFrame{"two words", 0, 0}), "");
  EXPECT_EQ(EncodeFrame(PostFrame{"", 0, 0}), "");
  EXPECT_EQ(EncodeFrame(OpenFrame{"album.cue"}), "");
  // A line break in the path would end the frame early and let the rest pass as a POST frame of
  // its own.
  EXPECT_EQ(EncodeFrame(OpenFrame{"/a\nPOST X 1 2"}), "");
  // A launch id that cannot travel is left out; the request to come forward still goes.
  EXPECT_EQ(EncodeFrame(FrontFrame{"two words", "token"}), "FRONT ACTIVATION=token\n");
  // One id is a character too long and the other is not ASCII, so both are left out and the bare
  // request remains.
  EXPECT_EQ(EncodeFrame(FrontFrame{std::string(101, 's'), "\xD0\x90"}), "FRONT\n");
}

TEST(HandOverFrame, ReaderJoinsSplitFramesAndSkipsBadOnes) {
  FrameReader reader;
  std::vector<Frame> frames;
  const auto collect = [&](const Frame& frame) { frames.push_back(frame); };
  // The name alone fills kMaxFrameBytes, so the line is over the limit wherever it is split.
  const std::string oversized = "POST " + std::string(kMaxFrameBytes, 'A') + " 1 2\n";

  // Feed returns how many lines it dropped. The counts are added up, so the test fixes the total
  // and not which call reports a line.
  std::size_t dropped = reader.Feed("POST UM_Sorvo", collect);
  dropped += reader.Feed("CDPlayer_SetTrack 0 68", collect);
  EXPECT_TRUE(frames.empty());
  // The first three bytes complete track message 6803 begun two calls earlier; "garbage" is the
  // first dropped line.
  dropped += reader.Feed("03\ngarbage\n", collect);
  // An over-long line fed in pieces, with the next good frame in its last piece.
  dropped += reader.Feed(oversized.substr(0, 200), collect);
  // The rest of the over-long line has to be discarded up to its line end, or its tail would count
  // as another bad line.
  dropped += reader.Feed(oversized.substr(200) + "FRONT\n", collect);
  dropped += reader.Feed("POST Name 1 2", collect);  // no line end yet: not a frame

  EXPECT_EQ(frames, (std::vector<Frame>{PostFrame{kSetTrack, 0, 6803}, FrontFrame{}}));
  // "garbage" and the over-long line, the latter counted once although it came in two pieces. The
  // unfinished last line counts as neither frame nor drop.
  EXPECT_EQ(dropped, 2u);
}

}  // namespace
}  // namespace sorvo::handover
