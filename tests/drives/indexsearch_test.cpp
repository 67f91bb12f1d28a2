// Index marks of a disc in a CD drive, found in the Q sub-channel of the sectors: on a recorded
// sub-channel of our own making, with the next track's pregap, a left-out index, sectors whose Q
// tells no position, a drive that tells none and a small budget; and on a libcdio handle that
// has no READ CD, as a drive that refuses it.
#include <gtest/gtest.h>

#include <cdio/cdio.h>

#include <array>
#include <map>
#include <stop_token>

#include "drives/indexsearch.h"
#include "support/image_testdisc.h"
#include "support/tempdir.h"

namespace sorvo::drives {
namespace {

TEST(IndexSearchTest, TheFormattedQTellsTrackAndIndexOnlyWhenItCarriesThePosition) {
  struct Case {
    std::array<std::uint8_t, 3> q;  // control and ADR, track, index
    std::optional<int> track;
    int index;
  };
  for (const Case c : {Case{{0x01, 0x12, 0x03}, 12, 3}, Case{{0x41, 0x05, 0x00}, 5, 0},
                       Case{{0x02, 0x12, 0x03}, std::nullopt, 0},  // the catalogue number
                       Case{{0x03, 0x01, 0x01}, std::nullopt, 0},  // an ISRC
                       Case{{0x01, 0x1A, 0x01}, std::nullopt, 0}}) {
    std::array<std::uint8_t, 16> q{};
    std::copy(c.q.begin(), c.q.end(), q.begin());
    const std::optional<QPosition> position = ParseFormattedQ(q.data());
    ASSERT_EQ(position.has_value(), c.track.has_value()) << int(c.q[0]) << " " << int(c.q[1]);
    if (position) {
      EXPECT_EQ(position->track, *c.track);
      EXPECT_EQ(position->index, c.index);
    }
  }
}

// Three tracks: track 1 with INDEX 02 at +1015 and 03 at +2081, then 150 sectors of track 2's
// pregap (INDEX 00); track 2 with none; track 3 with INDEX 02 right after its start and INDEX 04
// at +700, leaving 03 out. Every 97th sector's Q carries no position: the one just before
// INDEX 02 of track 1 (1164) and the one INDEX 03 begins at (2231), whose mark is then told by
// the sector after it.
class RecordedQ {
 public:
  RecordedQ() {
    layout.tracks = {{150, true, false, {}}, {3150, true, false, {}}, {4650, true, false, {}}};
    layout.leadOutLba = 6000;
  }
  std::optional<QPosition> At(std::int32_t lba) {
    ++reads;
    if (lba % 97 == 0) return std::nullopt;
    if (lba < 3000) return QPosition{1, lba < 1165 ? 1 : lba < 2231 ? 2 : 3};
    if (lba < 4650) return QPosition{2, lba < 3150 ? 0 : 1};
    return QPosition{3, lba < 4651 ? 1 : lba < 5350 ? 2 : 4};
  }
  DiscLayout layout;
  int reads = 0;
};

TEST(IndexSearchTest, EachMarkIsFoundToTheSectorWithinTheBudget) {
  RecordedQ disc;
  const auto marks = SearchIndexMarks(
      disc.layout, [&](std::int32_t lba) { return disc.At(lba); }, 1500, std::stop_token{});
  const std::vector<std::vector<std::int32_t>> expected{{1015, 2082}, {}, {1, 700}};
  EXPECT_EQ(marks, expected);
  // A binary search, not a scan: some 16 sectors a mark and a track end.
  EXPECT_LT(disc.reads, 150);

  // The marks reach the table of contents as an image's do.
  disc.layout.SetIndexMarks(marks);
  const DiscToc toc = disc.layout.ToDiscToc();
  EXPECT_EQ(toc.tracks[0].indexMs,
            (std::vector<std::uint32_t>{1165 * 1000 / 75, 2232 * 1000 / 75}));
  EXPECT_TRUE(toc.tracks[1].indexMs.empty());
}

TEST(IndexSearchTest, ADriveThatTellsNoPositionOrABudgetSpentLeavesNoWrongMarks) {
  RecordedQ disc;
  int refused = 0;
  const auto none = SearchIndexMarks(
      disc.layout,
      [&](std::int32_t) -> std::optional<QPosition> {
        ++refused;
        return std::nullopt;
      },
      1500, std::stop_token{});
  EXPECT_EQ(none, (std::vector<std::vector<std::int32_t>>(3)));
  EXPECT_LE(refused, 4) << "a refusing drive is given up at once";

  for (const int budget : {0, 10, 40, 80}) {
    RecordedQ small;
    const auto marks = SearchIndexMarks(
        small.layout, [&](std::int32_t lba) { return small.At(lba); }, budget, std::stop_token{});
    EXPECT_LE(small.reads, budget);
    const std::vector<std::vector<std::int32_t>> all{{1015, 2082}, {}, {1, 700}};
    ASSERT_EQ(marks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      for (const std::int32_t mark : marks[i]) {
        EXPECT_NE(std::find(all[i].begin(), all[i].end(), mark), all[i].end())
            << "budget " << budget << ", track " << i + 1 << ": " << mark;
      }
    }
  }

  std::stop_source stop;
  stop.request_stop();
  RecordedQ stopped;
  SearchIndexMarks(
      stopped.layout, [&](std::int32_t lba) { return stopped.At(lba); }, 1500, stop.get_token());
  EXPECT_EQ(stopped.reads, 0);
}

TEST(IndexSearchTest, AHandleWithoutReadCdTellsNoPositions) {
  test::TempDir dir;
  const std::string cue = test::WriteTestImage(dir.path().toStdString(),
                                               {{{150, 441, false, 0, 0, false, {75}}}, "", false});
  const CdioHandle handle(cdio_open_cue(cue.c_str()));
  ASSERT_TRUE(handle);
  DiscLayout layout;
  std::string error;
  ASSERT_TRUE(ReadDiscLayout(handle.get(), layout, error)) << error;
  const QReader read = DriveQReader(handle.get());
  EXPECT_FALSE(read(160).has_value());
  EXPECT_EQ(SearchIndexMarks(layout, read, 1500, std::stop_token{}),
            (std::vector<std::vector<std::int32_t>>(1)));
}

}  // namespace
}  // namespace sorvo::drives
