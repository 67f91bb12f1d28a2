// Reading a disc into the model.
#include <gtest/gtest.h>

#include "disc/timetext.h"
#include "discfixture.h"

using namespace sorvo;
using namespace sorvo::drives;

namespace {

// Reads virtual discs into the model and checks what is stored, what is asked of the device later
// and what a failed request leaves behind. Tests that insert no disc use the fixture's own, which
// has three tracks, the last of them 240000 ms long. Faults and the request log belong to the
// virtual drive, so a test sets or clears them around the calls it examines.
class CdItemsTest : public test::DiscFixture {};

// Lengths differ by a second each, from 150000 to 161000 ms, so a mixed-up track shows in the
// sums.
std::vector<std::uint32_t> TwelveTracks() {
  std::vector<std::uint32_t> lengths;
  for (int i = 0; i < 12; ++i) lengths.push_back(150000 + 1000 * static_cast<std::uint32_t>(i));
  return lengths;
}

TEST_F(CdItemsTest, ReadsATwelveTrackDisc) {
  InsertDisc(VirtualDisc::Audio(TwelveTracks()));
  disc::TCD cd;
  cd.ReadTOC(deviceId);
  ASSERT_EQ(12, cd.TrackCount);
  ASSERT_EQ(12, cd.Tracks.Count());
  EXPECT_TRUE(cd.Loaded);
  EXPECT_FALSE(cd.CustomOrder);
  EXPECT_EQ(QStringLiteral("Неизвестный исполнитель"), cd.Artist());
  EXPECT_EQ(QStringLiteral("Неизвестный альбом"), cd.Album());
  EXPECT_TRUE(cd.Year().isEmpty());
  EXPECT_TRUE(cd.Comment().isEmpty());
  EXPECT_EQ(8, cd.Ident.size());
  EXPECT_EQ(-1, cd.UPC);
  std::uint32_t total = 0;
  for (int i = 0; i < 12; ++i) {
    const disc::TCDTrack& track = cd.Tracks.Items(i);
    // The order holds track numbers, which count from 1, while Items counts from 0.
    EXPECT_EQ(i + 1, cd.Order[static_cast<std::size_t>(i)]);
    EXPECT_EQ(QStringLiteral("Дорожка №%1").arg(i + 1), track.Title());
    EXPECT_TRUE(track.Comment().isEmpty());
    // The first track starts two seconds into the disc, and each further one after the lengths
    // before it: the second at 2000 + 150000 = 152000. The disc's length below is the plain sum
    // without those two seconds.
    EXPECT_EQ(2000 + total, track.StartPos());
    total += 150000 + 1000 * static_cast<std::uint32_t>(i);
  }
  EXPECT_EQ(total, cd.Length);
}

// A track's length is the distance to the next track's start, known from the read. The last track
// has no successor, so the device is asked once and the answer is kept.
TEST_F(CdItemsTest, LengthsAreComputedOnceAndTheLastAskedOfTheDevice) {
  disc::TCD cd;
  cd.ReadTOC(deviceId);
  // Removes the requests of the read itself, so that the log shows what the length calls cause.
  drive->ClearLog();
  EXPECT_EQ(cd.Tracks.Items(1).StartPos() - cd.Tracks.Items(0).StartPos(),
            cd.Tracks.Items(0).Length());
  EXPECT_EQ(0u, drive->Log().size());
  EXPECT_EQ(240000u, cd.Tracks.Items(2).Length());
  EXPECT_EQ(1, drive->CountOf(MCI_STATUS, MCI_STATUS_LENGTH));
  drive->ClearLog();
  cd.Tracks.Items(0).Length();
  cd.Tracks.Items(2).Length();
  EXPECT_EQ(0u, drive->Log().size());
}

// A failure gives 0 but is not stored as the length; otherwise the track would stay at 0 after the
// device recovers.
TEST_F(CdItemsTest, AFailedLastLengthIsAskedAgain) {
  disc::TCD cd;
  cd.ReadTOC(deviceId);
  drive->FailStatusItem(MCI_STATUS_LENGTH);
  EXPECT_EQ(0u, cd.Tracks.Items(2).Length());
  drive->ClearFaults();
  EXPECT_EQ(240000u, cd.Tracks.Items(2).Length());
}

TEST_F(CdItemsTest, DeviceFailuresLeaveTheDocumentedValues) {
  disc::TCD cd;
  cd.ReadTOC(deviceId);
  // The faults start after a good read, so the second read shows which values are reset and which
  // are kept.
  drive->FailCommand(MCI_INFO);
  drive->FailStatusItem(MCI_STATUS_NUMBER_OF_TRACKS);
  // Track 0 stands for the whole disc; length requests for single tracks are left working.
  drive->FailWhen([](const test::VirtualRequest& r) {
    return r.command == MCI_STATUS && r.item == MCI_STATUS_LENGTH && r.track == 0;
  });
  // A marker value: still finding 1234 afterwards shows that the failed request did not touch the
  // length.
  cd.Length = 1234;
  cd.ReadTOC(deviceId);
  EXPECT_EQ(QStringLiteral("-1"), cd.Ident);
  EXPECT_EQ(-1, cd.UPC);
  EXPECT_EQ(1234u, cd.Length);
  EXPECT_EQ(3, cd.TrackCount);  // kept from the first read
}

// The code is held in a signed 32-bit number, so 2147483647 is the last that fits and one more
// gives -1. The usual 13-digit codes do not fit either, and -1 also stands for a code that is
// absent or not purely digits.
TEST_F(CdItemsTest, UpcOnlyWhenItIsADecimalWithin32Bits) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"12345", 12345},   {"2147483647", 2147483647},
      {"2147483648", -1}, {"0123456789012", -1},
      {"12a", -1},        {"", -1}};
  for (const auto& [text, expected] : cases) {
    VirtualDisc disc = VirtualDisc::Audio({1000, 2000});
    disc.upc = text;
    InsertDisc(disc);
    disc::TCD cd;
    cd.ReadTOC(deviceId);
    EXPECT_EQ(expected, cd.UPC) << text;
    EXPECT_EQ(2, cd.TrackCount) << "the read goes on after the UPC";
  }
}

// The second disc has four tracks instead of three, so the order must be rebuilt to the new
// length, and no text or custom flag may remain.
TEST_F(CdItemsTest, ASecondDiscLeavesNothingOfTheFirst) {
  disc::TCD cd;
  cd.ReadTOC(deviceId);
  cd.SetArtist(QStringLiteral("A"));
  cd.SetAlbum(QStringLiteral("B"));
  cd.SetYear(QStringLiteral("1999"));
  cd.SetComment(QStringLiteral("C"));
  cd.Tracks.Items(0).SetTitle(QStringLiteral("T"));
  cd.Tracks.Items(0).SetComment(QStringLiteral("K"));
  cd.Order = {3, 1, -1};
  cd.CustomOrder = true;
  InsertDisc(VirtualDisc::Audio({100000, 100000, 100000, 100000}));
  cd.ReadTOC(deviceId);
  EXPECT_EQ(QStringLiteral("Неизвестный исполнитель"), cd.Artist());
  EXPECT_EQ(QStringLiteral("Неизвестный альбом"), cd.Album());
  EXPECT_TRUE(cd.Year().isEmpty());
  EXPECT_TRUE(cd.Comment().isEmpty());
  EXPECT_EQ(QStringLiteral("Дорожка №1"), cd.Tracks.Items(0).Title());
  EXPECT_TRUE(cd.Tracks.Items(0).Comment().isEmpty());
  EXPECT_EQ((std::vector<std::int8_t>{1, 2, 3, 4}), cd.Order);
  EXPECT_FALSE(cd.CustomOrder);
}

TEST_F(CdItemsTest, TrackNumberAndYearSetters) {
  disc::TCD cd;
  cd.ReadTOC(deviceId);
  disc::TCDTrack& track = cd.Tracks.Items(1);
  track.SetTitle(QStringLiteral("Мой"));
  // The track already has number 2, so its own title stays; 0 is no track number and is ignored. A
  // real change to 3 brings the default title and that track's start position.
  track.SetTrackNumber(2);
  track.SetTrackNumber(0);
  EXPECT_EQ(QStringLiteral("Мой"), track.Title());
  track.SetTrackNumber(3);
  EXPECT_EQ(QStringLiteral("Дорожка №3"), track.Title());
  EXPECT_EQ(cd.Tracks.Items(2).StartPos(), track.StartPos());

  cd.SetYear(QStringLiteral("1999"));
  // Five characters are refused and the old year stays. The length is what counts, not the digits:
  // "abcd" is accepted, and so is an empty year.
  cd.SetYear(QStringLiteral("19999"));
  EXPECT_EQ(QStringLiteral("1999"), cd.Year());
  cd.SetYear(QStringLiteral("abcd"));
  EXPECT_EQ(QStringLiteral("abcd"), cd.Year());
  cd.SetYear(QString());
  EXPECT_TRUE(cd.Year().isEmpty());
}

// An exact half goes to the even second: 500 gives 0, while 1500 and 2500 both give 2. Rounding
// comes before the split into minutes, so 59500 becomes 1:00 and not 0:60. Minutes are not folded
// into hours, and the largest 32-bit value still works: 4294967 s = 71582 * 60 + 47.
TEST(TimeTextTest, MsToTextRoundsHalfToEven) {
  const std::vector<std::pair<std::uint32_t, const char*>> cases = {{0, "0:00"},
                                                                    {499, "0:00"},
                                                                    {500, "0:00"},
                                                                    {501, "0:01"},
                                                                    {1500, "0:02"},
                                                                    {2500, "0:02"},
                                                                    {59500, "1:00"},
                                                                    {61000, "1:01"},
                                                                    {245000, "4:05"},
                                                                    {4500000, "75:00"},
                                                                    {4294967295u, "71582:47"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(QString::fromUtf8(text), disc::MsToText(ms)) << ms;
}

// Numbers are padded to two digits, and the dot and blank after them are part of the text.
TEST(TimeTextTest, RowNumbers) {
  EXPECT_EQ(QStringLiteral("01. "), disc::RowNumberText(1));
  EXPECT_EQ(QStringLiteral("09. "), disc::RowNumberText(9));
  EXPECT_EQ(QStringLiteral("10. "), disc::RowNumberText(10));
}

}  // namespace
