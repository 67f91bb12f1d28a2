// The readers of the services' answers, on recorded answers and on damaged ones.
#include <discid/discid.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "lookup/cddbanswer.h"
#include "lookup/musicbrainzanswer.h"
#include "lookup/recordedanswers.h"

namespace sorvo::lookup {
namespace {

using test::kRecordedCddbId;
using test::kRecordedMusicBrainzId;
using test::kRecordedTrackCount;
using test::RecordedAnswer;

// The numbers check by hand. In the CDDB id, 0fce is 4046 seconds and 16 is 22 tracks, both in
// hex: the lead-out at sector 303602 falls in second 4048, and the first track at sector 150
// starts at second 2. The CDDB arguments end with the length in seconds, 4048, while the
// MusicBrainz table gives the lead-out in sectors, after the first and last track numbers.
TEST(LookupTocTest, IdentitiesAndArgumentsOfAKnownDisc) {
  const LookupToc toc = test::RecordedDiscToc();
  EXPECT_EQ(toc.CddbId(), kRecordedCddbId);
  EXPECT_EQ(toc.MusicBrainzId(), kRecordedMusicBrainzId);
  EXPECT_TRUE(toc.CddbQueryArguments().startsWith(QStringLiteral("370fce16 22 150 9700 ")));
  EXPECT_TRUE(toc.CddbQueryArguments().endsWith(QStringLiteral(" 288750 4048")));
  EXPECT_TRUE(toc.MusicBrainzToc().startsWith(QStringLiteral("1 22 303602 150 9700 ")));
}

TEST(LookupTocTest, MillisecondsOfTheDiscModelGiveTheSectorsBack) {
  const LookupToc exact = test::RecordedDiscToc();
  std::vector<std::uint32_t> startsMs;
  // The disc model keeps each start rounded down to the millisecond.
  for (const std::int32_t sector : exact.trackStarts)
    startsMs.push_back(static_cast<std::uint32_t>(sector * 1000 / 75));
  // The way back must make up for the rounding: sector 9700 is 129333.3 ms and is kept as 129333,
  // which is 9699.98 sectors and must become 9700 again. One sector lasts over 13 ms, so the lost
  // part of a millisecond cannot reach a neighbour.
  const LookupToc back =
      TocFromMilliseconds(startsMs, static_cast<std::uint32_t>(exact.leadOut * 1000 / 75));
  EXPECT_EQ(back.trackStarts, exact.trackStarts);
  EXPECT_EQ(back.leadOut, exact.leadOut);
}

TEST(LookupTocTest, TablesTheServicesCannotTakeGiveNoIdentity) {
  // No tracks, starts that fall, two equal starts, a lead-out that does not come after the last
  // start, and 100 tracks, one more than a CD can have. The last table needs the parentheses: in
  // braces it would hold just the two numbers 100 and 150.
  const LookupToc cases[] = {{{}, 1000},
                             {{150, 100}, 1000},
                             {{150, 150}, 1000},
                             {{150}, 150},
                             {std::vector<std::int32_t>(100, 150), 100000}};
  for (const LookupToc& toc : cases) {
    EXPECT_FALSE(toc.IsValid());
    EXPECT_TRUE(toc.CddbId().isEmpty());
    EXPECT_TRUE(toc.MusicBrainzId().isEmpty());
    EXPECT_TRUE(toc.CddbQueryArguments().isEmpty());
  }
}

// The answers of libcddb (cddb_disc_calc_discid) and of libdiscid reading a drive's table of
// contents (its mb_disc_load_toc, which leaves a trailing data track out), for discs of our own.
TEST(LookupTocTest, IdentitiesOfDiscsThatAreNotPlainAudioAgreeWithTheReferences) {
  struct Case {
    const char* what;
    // Starts, lead-out, number of the first track, then the data flags by track. The flags may be
    // fewer than the tracks, as in the case with one flag for three tracks; the rest count as
    // audio.
    LookupToc toc;
    const char* cddb;
    const char* musicBrainz;  // empty: libdiscid refuses the disc
    const char* musicBrainzToc;
  };
  const std::vector<bool> lastIsData = {false, false, false, false, false, false,
                                        false, false, false, false, true};
  // The two services count differently. For the enhanced CD, CDDB keeps the data track: 0b is 11
  // tracks. MusicBrainz drops it and ends the audio at 178600, which is 190000 minus the 11400
  // sectors between the two sessions. 414000 sectors are 92 minutes (414000 / 75 = 5520 s); such a
  // long disc gets no MusicBrainz identity but still has its CDDB id.
  const Case cases[] = {
      {"an enhanced CD",
       {{150, 18000, 35000, 52000, 70000, 88000, 105000, 121000, 140000, 160000, 190000},
        260000,
        1,
        lastIsData},
       "800d880b",
       "5ioLujiYjOxrbJrZFF4qdIxVvk8-",
       "1 10 178600 150 18000 35000 52000 70000 88000 105000 121000 140000 160000"},
      {"a sheet that starts at track 4",
       {{150, 20000, 41000, 60000, 79000}, 99000, 4},
       "30052605",
       "jQh_ZI.U12Ng0IvbesSlyRFtu_M-",
       "4 8 99000 150 20000 41000 60000 79000"},
      {"a data track before the audio, which stays",
       {{150, 30000, 60000}, 90000, 1, {true}},
       "0e04ae03",
       "5o.WO.mFXLLX2zLeFlXx721PcFo-",
       "1 3 90000 150 30000 60000"},
      {"92 minutes", {{150, 100000, 200000, 300000}, 414000}, "24158e04", "", ""},
      {"99:59:74", {{150, 200000, 400000}, 449999}, "24176d03", "", ""},
      {"data only", {{150, 50000}, 100000, 1, {true, true}}, "14053302", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.toc.IsValid());
    EXPECT_EQ(c.toc.CddbId(), QLatin1String(c.cddb));
    EXPECT_TRUE(c.toc.CddbQueryArguments().startsWith(QLatin1String(c.cddb)));
    EXPECT_EQ(c.toc.MusicBrainzId(), QLatin1String(c.musicBrainz));
    // Without an identity there must be a reason to show, and with one there must be none.
    if (*c.musicBrainz != '\0') {
      EXPECT_EQ(c.toc.MusicBrainzToc(), QLatin1String(c.musicBrainzToc));
      EXPECT_TRUE(c.toc.MusicBrainzRefusal().isEmpty());
    } else {
      EXPECT_FALSE(c.toc.MusicBrainzRefusal().isEmpty());
    }
  }
  const LookupToc enhanced = cases[0].toc;
  EXPECT_EQ(enhanced.MusicBrainzTrackCount(), 10);
  // Field 1 follows the id and is the track count with the data track in it; the MusicBrainz count
  // above leaves that track out.
  EXPECT_EQ(enhanced.CddbQueryArguments().split(u' ')[1], QStringLiteral("11"));
}

// Discs that were named right before keep their names: for plain audio discs within 90 minutes
// both identities are libdiscid's own from the whole table.
TEST(LookupTocTest, PlainAudioDiscsKeepLibdiscidsIdentities) {
  // A fixed seed gives the same discs in each run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  // A linear congruential generator; the unsigned product wraps by definition. Its low bits repeat
  // in short cycles, so the lowest 8 are shifted out. The result lies in 0 to below - 1.
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  for (int disc = 0; disc < 200; ++disc) {
    const int count = 1 + static_cast<int>(next(99));
    std::vector<std::int32_t> starts{150 + static_cast<std::int32_t>(next(3) * 32)};
    // Each step is 1 to 400000 / count sectors, so the starts rise strictly, as a valid table
    // needs, and the last one stays under 400000 whatever the count.
    for (int i = 1; i < count; ++i)
      starts.push_back(starts.back() + 1 + static_cast<std::int32_t>(next(400000 / count)));
    const LookupToc toc(starts, starts.back() + 1 + static_cast<std::int32_t>(next(4000)));
    if (toc.leadOut > 90 * 60 * 75) continue;
    std::unique_ptr<DiscId, decltype(&discid_free)> reference(discid_new(), &discid_free);
    // libdiscid wants the lead-out in slot 0 and the track starts from slot 1 on, so 100 slots are
    // enough for the 99 tracks that count can reach.
    int offsets[100] = {toc.leadOut};
    std::copy(starts.begin(), starts.end(), offsets + 1);
    // The strings read below come from this handle and need a successful put first.
    ASSERT_EQ(discid_put(reference.get(), 1, count, offsets), 1);
    EXPECT_EQ(toc.CddbId(), QLatin1String(discid_get_freedb_id(reference.get())));
    EXPECT_EQ(toc.MusicBrainzId(), QLatin1String(discid_get_id(reference.get())));
    EXPECT_EQ(toc.MusicBrainzToc(), QLatin1String(discid_get_toc_string(reference.get())));
  }
}

// No match is a proper answer: no fault and an empty list. A list cut short is refused as a whole
// and gives no ids.
TEST(CddbAnswerTest, QueryAnswers) {
  struct Case {
    const char* file;
    AnswerFault fault;
    std::vector<QString> ids;
  };
  const Case cases[] = {
      {"cddb-query-exact.txt", AnswerFault::None, {kRecordedCddbId}},
      {"cddb-query-inexact.txt", AnswerFault::None, {kRecordedCddbId, QStringLiteral("370fce17")}},
      {"cddb-query-none.txt", AnswerFault::None, {}},
      {"cddb-query-cut.txt", AnswerFault::Malformed, {}},
      {"cddb-query-noshake.txt", AnswerFault::ServiceError, {}},
      {"garbage.txt", AnswerFault::Malformed, {}},
      {"musicbrainz-toc.json", AnswerFault::Malformed, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CddbQueryAnswer answer = ParseCddbQuery(RecordedAnswer(QString::fromLatin1(c.file)));
    EXPECT_EQ(answer.fault, c.fault);
    std::vector<QString> ids;
    for (const CddbMatch& match : answer.matches) ids.push_back(match.discId);
    EXPECT_EQ(ids, c.ids);
  }
  const CddbQueryAnswer inexact =
      ParseCddbQuery(RecordedAnswer(QStringLiteral("cddb-query-inexact.txt")));
  ASSERT_EQ(inexact.matches.size(), 2u);
  // The category belongs to each match, since the entries of one list can lie in different ones;
  // the title stays one string, artist and album together.
  EXPECT_EQ(inexact.matches[1].category, QStringLiteral("misc"));
  EXPECT_EQ(inexact.matches[1].title, QStringLiteral("Nordic Artist / Winter Songs (Remaster)"));
}

TEST(CddbAnswerTest, QueryListsWithDamagedLinesAreRefused) {
  // An id with 7 digits in place of 8, a slash inside a category, a 210 that announces matches and
  // lists none, a 200 without the rest of its match, a code cut to two digits, and nothing at all.
  // One bad line makes the whole answer malformed.
  const char* const answers[] = {
      "211 Found inexact matches\r\nrock 370fce1 Short id\r\n.\r\n",
      "211 Found inexact matches\r\nro/ck 370fce16 Path in the category\r\n.\r\n",
      "210 Found exact matches\r\n.\r\n",
      "200 rock\r\n",
      "20",
      "",
  };
  for (const char* text : answers) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseCddbQuery(QByteArray(text)).fault, AnswerFault::Malformed);
  }
}

TEST(CddbAnswerTest, AnEntryGivesArtistAlbumYearAndEveryTitle) {
  // The id and the track count are those of the disc asked about; the reader checks the entry
  // against both.
  const CddbReadAnswer answer = ParseCddbRead(RecordedAnswer(QStringLiteral("cddb-read.txt")),
                                              kRecordedCddbId, kRecordedTrackCount);
  ASSERT_EQ(answer.fault, AnswerFault::None);
  ASSERT_TRUE(answer.description);
  const FoundDescription& found = *answer.description;
  EXPECT_EQ(found.source, CddbService().Name());
  EXPECT_EQ(found.artist, QStringLiteral("Nordic Artist"));
  EXPECT_EQ(found.album, QStringLiteral("Winter Songs"));  // joined from two lines
  EXPECT_EQ(found.year, QStringLiteral("1999"));
  ASSERT_EQ(found.titles.size(), 22u);
  EXPECT_EQ(found.titles[1], QStringLiteral("Café del Mar"));  // an escaped tab
  EXPECT_EQ(found.titles[2], QStringLiteral("Зимний вечер"));
  EXPECT_EQ(found.titles[5],
            QStringLiteral("A very long title that the server splits over two lines"));
  EXPECT_EQ(found.titles[21], QStringLiteral("Track 22"));
  EXPECT_EQ(found.genre, QStringLiteral("Ambient"));
  // The lengths from the entry's comments: its frame offsets and its length in seconds.
  ASSERT_EQ(found.trackLengthsMs.size(), 22u);
  // From start to start at 75 sectors a second: 9550 sectors are 127333 ms.
  EXPECT_EQ(found.trackLengthsMs[0], (9700u - 150u) * 1000u / 75u);
  // The last track has no next start, so its end comes from the entry's length: 4048 s are sector
  // 303600, 14850 sectors after 288750, which is 198000 ms. The length is in whole seconds, so
  // this end lies 2 sectors before the disc's own lead-out, 303602.
  EXPECT_EQ(found.trackLengthsMs[21], (4048u * 75u - 288750u) * 1000u / 75u);
  // Without its length the entry gives no lengths, and is still read.
  QByteArray shorter = RecordedAnswer(QStringLiteral("cddb-read.txt"));
  // Takes out the length alone. With the last end unknown, all lengths are left out, not just that
  // of the last track.
  shorter.replace("# Disc length: 4048 seconds", "#");
  const CddbReadAnswer without = ParseCddbRead(shorter, kRecordedCddbId, kRecordedTrackCount);
  ASSERT_TRUE(without.description);
  EXPECT_TRUE(without.description->trackLengthsMs.empty());
}

TEST(CddbAnswerTest, EntriesOfAnotherDiscOrDamagedAreRefused) {
  struct Case {
    const char* file;
    AnswerFault fault;
  };
  // Too few titles make the entry another disc's, not a damaged one, while an entry that is cut
  // short is malformed.
  const Case cases[] = {
      {"cddb-read-otherdisc.txt", AnswerFault::OtherDisc},
      {"cddb-read-fewtitles.txt", AnswerFault::OtherDisc},
      {"cddb-read-cut.txt", AnswerFault::Malformed},
      {"cddb-query-noshake.txt", AnswerFault::ServiceError},
      {"garbage.txt", AnswerFault::Malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CddbReadAnswer answer = ParseCddbRead(RecordedAnswer(QString::fromLatin1(c.file)),
                                                kRecordedCddbId, kRecordedTrackCount);
    EXPECT_EQ(answer.fault, c.fault);
    EXPECT_FALSE(answer.description);
  }
  // The right entry for a disc of another track count.
  EXPECT_EQ(
      ParseCddbRead(RecordedAnswer(QStringLiteral("cddb-read.txt")), kRecordedCddbId, 21).fault,
      AnswerFault::OtherDisc);
}

// A various-artists entry names each track's artist before " / "; the title shows it as the
// disc's own text does ("Artist - Title"). Elsewhere " / " is part of the title.
TEST(CddbAnswerTest, AVariousArtistsEntryTitlesEachTrackWithItsArtist) {
  const auto titles = [](const char* dtitle) {
    // The same tracks under a changing DTITLE, as its artist part alone decides how the titles are
    // read.
    const QByteArray entry = QByteArrayLiteral(
                                 "210 misc 370fce16 CD database entry follows\nDISCID=370fce16\n"
                                 "DTITLE=") +
                             dtitle +
                             "\nTTITLE0=Кино / Звезда\nTTITLE1=Plain title\n"
                             "TTITLE2=AC/DC / Thunderstruck\n.\n";
    const CddbReadAnswer answer = ParseCddbRead(entry, kRecordedCddbId, 3);
    return answer.description ? answer.description->titles : std::vector<QString>{};
  };
  // The separator is " / " with its spaces, so the slash in AC/DC stays, and a title without a
  // separator is left as it is.
  const std::vector<QString> various = {QStringLiteral("Кино - Звезда"),
                                        QStringLiteral("Plain title"),
                                        QStringLiteral("AC/DC - Thunderstruck")};
  EXPECT_EQ(titles("Various / Hits of 1990"), various);
  EXPECT_EQ(titles("Various Artists / Hits of 1990"), various);
  // Here the disc's artist is a single name, so the same title keeps its slash.
  EXPECT_EQ(titles("Кино / Звезда по имени Солнце")[0], QStringLiteral("Кино / Звезда"));
}

TEST(CddbAnswerTest, EndlessContinuationLinesAreCut) {
  QByteArray entry = "210 rock 370fce16 CD database entry follows\nDISCID=370fce16\nTTITLE0=";
  // Joined in full, 10000 lines of 10 letters would make a title of 100000 characters.
  for (int i = 0; i < 10000; ++i) entry += "\nTTITLE0=abcdefghij";
  entry += "\nDTITLE=A / B\n.\n";
  const CddbReadAnswer answer = ParseCddbRead(entry, kRecordedCddbId, 1);
  ASSERT_TRUE(answer.description);
  EXPECT_LE(answer.description->titles[0].size(), 1024);
  // The cut title does not spoil the entry: DTITLE, which comes after all those lines, is still
  // read.
  EXPECT_EQ(answer.description->artist, QStringLiteral("A"));
}

TEST(MusicBrainzAnswerTest, TheMediumHoldingTheDiscIsTakenFromEachRelease) {
  const MusicBrainzAnswer answer =
      ParseMusicBrainz(RecordedAnswer(QStringLiteral("musicbrainz-discid.json")),
                       kRecordedMusicBrainzId, kRecordedTrackCount);
  ASSERT_EQ(answer.fault, AnswerFault::None);
  ASSERT_EQ(answer.descriptions.size(), 2u);
  const FoundDescription& first = answer.descriptions[0];
  EXPECT_EQ(first.source, MusicBrainzService().Name());
  EXPECT_EQ(first.artist, QStringLiteral("Nordic Artist feat. Хор"));
  EXPECT_EQ(first.album, QStringLiteral("Winter Songs"));
  EXPECT_EQ(first.year, QStringLiteral("1999"));
  ASSERT_EQ(first.titles.size(), 22u);  // the second medium, not the bonus disc of 3 tracks
  EXPECT_EQ(first.titles[3], QStringLiteral("Tokyo 東京"));
  EXPECT_EQ(answer.descriptions[1].album, QStringLiteral("Winter Songs (Deluxe)"));
  EXPECT_EQ(answer.descriptions[1].year, QStringLiteral("2004"));
  // What tells the releases apart, and which disc this is.
  EXPECT_TRUE(first.exact);
  EXPECT_EQ(first.release, QStringLiteral("r1"));
  EXPECT_EQ(first.country, QStringLiteral("NO"));
  EXPECT_EQ(first.format, QStringLiteral("CD"));
  EXPECT_EQ(first.discNumber, 2);
  EXPECT_EQ(first.discCount, 2);
  EXPECT_EQ(first.trackLengthsMs.size(), 22u);
  const FoundDescription& deluxe = answer.descriptions[1];
  EXPECT_EQ(deluxe.label, QStringLiteral("Nordic Records"));
  EXPECT_EQ(deluxe.catalogueNumber, QStringLiteral("NR-2004"));
  EXPECT_EQ(deluxe.barcode, QStringLiteral("7041234567890"));
}

TEST(MusicBrainzAnswerTest, ASearchBySimilarTableTakesCdMediaOfTheDiscsTrackCount) {
  // The same reader takes both kinds of answer; here the track count, not the disc id, decides
  // which medium fits.
  const MusicBrainzAnswer answer =
      ParseMusicBrainz(RecordedAnswer(QStringLiteral("musicbrainz-toc.json")),
                       kRecordedMusicBrainzId, kRecordedTrackCount);
  ASSERT_EQ(answer.fault, AnswerFault::None);
  ASSERT_EQ(answer.descriptions.size(), 1u);
  EXPECT_EQ(answer.descriptions[0].titles.size(), 22u);
  EXPECT_FALSE(answer.descriptions[0].exact) << "a like table names a similar disc";
}

TEST(MusicBrainzAnswerTest, AnswersWithoutADescription) {
  struct Case {
    const char* file;
    AnswerFault fault;
  };
  // An empty result is no fault, but the not-found reply in place of a result is malformed.
  const Case cases[] = {
      {"musicbrainz-toc-none.json", AnswerFault::None},
      {"musicbrainz-otherdisc.json", AnswerFault::OtherDisc},
      {"musicbrainz-notfound.json", AnswerFault::Malformed},
      {"garbage.txt", AnswerFault::Malformed},
      {"cddb-read.txt", AnswerFault::Malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const MusicBrainzAnswer answer = ParseMusicBrainz(RecordedAnswer(QString::fromLatin1(c.file)),
                                                      kRecordedMusicBrainzId, kRecordedTrackCount);
    EXPECT_EQ(answer.fault, c.fault);
    EXPECT_TRUE(answer.descriptions.empty());
  }
  // Fields of the wrong kind are read as absent, never trusted.
  const QByteArray odd = R"({"id":"xUp1F2NkfP8s8jaeFn_Av3jNEI4-","releases":[{"title":7,"date":[],
      "artist-credit":"x","media":[{"discs":[{"id":"xUp1F2NkfP8s8jaeFn_Av3jNEI4-"}],
      "tracks":[{"title":null,"recording":{"title":"From the recording"}}]}]}]})";
  const MusicBrainzAnswer oddAnswer = ParseMusicBrainz(odd, kRecordedMusicBrainzId, 1);
  ASSERT_EQ(oddAnswer.descriptions.size(), 1u);
  EXPECT_TRUE(oddAnswer.descriptions[0].album.isEmpty());
  EXPECT_TRUE(oddAnswer.descriptions[0].year.isEmpty());
  EXPECT_EQ(oddAnswer.descriptions[0].titles[0], QStringLiteral("From the recording"));
}

}  // namespace
}  // namespace sorvo::lookup
