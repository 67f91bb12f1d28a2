// The order in which found descriptions are offered for a disc.
#include <gtest/gtest.h>

#include "disc/discfixture.h"
#include "lookup/discdescriber.h"

namespace sorvo::lookup {
namespace {

using ChoiceOrderTest = test::DiscFixture;

// The lengths are taken by value and moved in, so the braced lists below are not copied again. An
// entry without a release identity gets an empty one.
FoundDescription Described(const char* album, bool exact, std::vector<std::uint32_t> lengths,
                           const char* release = "") {
  FoundDescription found;
  found.album = QString::fromUtf8(album);
  found.exact = exact;
  found.trackLengthsMs = std::move(lengths);
  found.release = QString::fromUtf8(release);
  return found;
}

TEST_F(ChoiceOrderTest, TheReleaseTakenThenThisDiscsByTheNearestLengthsThenSimilarDiscs) {
  disc::TCD cd;
  cd.ReadTOC(deviceId);  // tracks of 3:00, 3:20 and 4:00
  ASSERT_EQ(cd.Tracks.Count(), 3);
  // Only the last entry names this release. Its lengths are 80, 100 and 140 seconds off, so
  // nothing but the release can bring it to the front.
  cd.Release = QStringLiteral("taken");
  std::vector<FoundDescription> found = {
      Described("similar, lengths exact", false, {180000, 200000, 240000}),
      Described("five seconds off", true, {180000, 205000, 240000}, "r5"),
      Described("no lengths", true, {}),
      Described("lengths exact", true, {180000, 200000, 240000}, "r0"),
      Described("lengths of another disc", true, {180000, 200000}, "r9"),
      Described("taken before", true, {100000, 100000, 100000}, "taken"),
  };
  OrderForChoice(found, cd);
  std::vector<QString> albums;
  for (const FoundDescription& description : found) albums.push_back(description.album);
  // Three exact entries come ahead of the one that is 5000 ms off: one without lengths, one that
  // fits, and one with two lengths for three tracks. They keep the order they had in the input.
  EXPECT_EQ(albums,
            (std::vector<QString>{
                QStringLiteral("taken before"), QStringLiteral("no lengths"),
                QStringLiteral("lengths exact"), QStringLiteral("lengths of another disc"),
                QStringLiteral("five seconds off"), QStringLiteral("similar, lengths exact")}));
}

}  // namespace
}  // namespace sorvo::lookup
