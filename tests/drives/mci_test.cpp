// The device command layer over the scripted virtual drive.
#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>

#include "diag/diagnostics.h"
#include "drives/drivetable.h"
#include "drives/mci.h"
#include "drives/virtualdrive.h"
#include "support/scripteddrive.h"

using namespace sorvo::drives;

namespace {

// Sends commands through mciSendCommand to a scripted three-track disc whose play follows a manual
// clock, so positions can be checked to the millisecond without waiting. The fixture puts that
// drive into the process-wide drive table as D; Open keeps the device id, and the other helpers
// act on that id. A test therefore opens first, then sets the time format before it passes or
// reads positions. The tests after the fixture's own check heap growth and drive list parsing;
// those that need the table fill it themselves and clear it before and after.
class MciTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = std::make_shared<ManualClock>();
    drive = std::make_shared<sorvo::test::ScriptedDrive>(
        VirtualDisc::Audio({180000, 200000, 240000}), clock);
    DriveTable::Instance().Clear();
    DriveTable::Instance().Install('D', drive);
  }
  void TearDown() override {
    // The id is 0 until an open succeeds, so a test that opened nothing sends no close here.
    if (id != 0) mciSendCommand(id, MCI_CLOSE, MCI_WAIT);
    DriveTable::Instance().Clear();
  }

  MCIERROR Open(const std::string& element) {
    MCI_OPEN_PARMS open;
    open.lpstrDeviceType = "CDAudio";
    open.lpstrElementName = element;
    const MCIERROR error =
        mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, &open);
    // Stored only on success: a refused open leaves the id of a device that is already open, which
    // TearDown still has to close.
    if (error == 0) id = open.wDeviceID;
    return error;
  }
  // A failed ASSERT in this helper or in Seek ends only the helper, and the calling test goes on.
  void UseMilliseconds() {
    MCI_SET_PARMS set;
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    ASSERT_EQ(0u, mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &set));
  }
  // Track 0 asks about the whole disc or the current state, because MCI_TRACK is sent only for a
  // nonzero track. A caller that expects a failure passes error and checks it; without it, a
  // failed request fails the test.
  std::uint32_t Status(std::uint32_t item, std::uint32_t track = 0, MCIERROR* error = nullptr) {
    MCI_STATUS_PARMS status;
    status.dwItem = item;
    status.dwTrack = track;
    const MCIERROR e = mciSendCommand(
        id, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT | (track != 0 ? MCI_TRACK : 0), &status);
    if (error) *error = e;
    EXPECT_TRUE(error != nullptr || e == 0) << "status item " << item << " failed with " << e;
    return status.dwReturn;
  }
  // The target is read in the device's current time format, so it means milliseconds only after
  // UseMilliseconds.
  void Seek(std::uint32_t ms) {
    MCI_SEEK_PARMS seek;
    seek.dwTo = ms;
    ASSERT_EQ(0u, mciSendCommand(id, MCI_SEEK, MCI_TO | MCI_WAIT, &seek));
  }

  std::shared_ptr<ManualClock> clock;
  std::shared_ptr<sorvo::test::ScriptedDrive> drive;
  MCIDEVICEID id = 0;
};

TEST_F(MciTest, OpensOnlyElementsThatNameADrive) {
  // No drive is installed as E; the others lack the colon, have two letters, go on past the root
  // or use a digit.
  for (const std::string bad : {"E:", "", "D", "DD:", "D:\\x", "1:"}) {
    EXPECT_NE(0u, Open(bad)) << bad;
  }
  // A lower-case letter and a trailing backslash are accepted as the same drive.
  EXPECT_EQ(0u, Open("d:\\"));
  EXPECT_NE(0u, id);
  // A device is not shared: a second open of the same drive fails until the first is closed.
  MCI_OPEN_PARMS again;
  again.lpstrDeviceType = "CDAudio";
  again.lpstrElementName = "D:";
  EXPECT_EQ(MCIERR_MUST_USE_SHAREABLE,
            mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &again));
  EXPECT_EQ(0u, mciSendCommand(id, MCI_CLOSE, MCI_WAIT));
  EXPECT_EQ(MCIERR_INVALID_DEVICE_ID, mciSendCommand(id, MCI_STOP, MCI_WAIT));
  // The device is already closed; with the id at 0, TearDown does not close it again should the
  // reopening below fail.
  id = 0;
  EXPECT_EQ(0u, Open("D:"));
}

TEST_F(MciTest, TableOfContentsInMilliseconds) {
  ASSERT_EQ(0u, Open("D:"));
  UseMilliseconds();
  EXPECT_EQ(3u, Status(MCI_STATUS_NUMBER_OF_TRACKS));
  // The sum of the tracks, 180000 + 200000 + 240000, without the lead-in. Positions do include it:
  // track 1 starts at 2000 and track 2 at 2000 + 180000 = 182000.
  EXPECT_EQ(620000u, Status(MCI_STATUS_LENGTH));
  EXPECT_EQ(2000u, Status(MCI_STATUS_POSITION, 1));
  EXPECT_EQ(182000u, Status(MCI_STATUS_POSITION, 2));
  EXPECT_EQ(240000u, Status(MCI_STATUS_LENGTH, 3));
  EXPECT_EQ(MCI_CDA_TRACK_AUDIO, Status(MCI_CDA_STATUS_TYPE_TRACK, 2));
  EXPECT_EQ(1u, Status(MCI_STATUS_MEDIA_PRESENT));
  MCIERROR error = 0;
  Status(MCI_STATUS_POSITION, 4, &error);
  EXPECT_EQ(MCIERR_OUTOFRANGE, error);
}

TEST_F(MciTest, PlayMovesAlongTheClockAndStopsAtTheEndOfTheDisc) {
  ASSERT_EQ(0u, Open("D:"));
  UseMilliseconds();
  EXPECT_EQ(MCI_MODE_STOP, Status(MCI_STATUS_MODE));
  ASSERT_EQ(0u, mciSendCommand(id, MCI_PLAY, 0));
  // From the start at 2000 this reaches 183000, one second into track 2.
  clock->Advance(181000);
  EXPECT_EQ(MCI_MODE_PLAY, Status(MCI_STATUS_MODE));
  EXPECT_EQ(183000u, Status(MCI_STATUS_POSITION));
  EXPECT_EQ(2u, Status(MCI_STATUS_CURRENT_TRACK));

  ASSERT_EQ(0u, mciSendCommand(id, MCI_PAUSE, 0));
  clock->Advance(10000);
  EXPECT_EQ(MCI_MODE_PAUSE, Status(MCI_STATUS_MODE));
  EXPECT_EQ(183000u, Status(MCI_STATUS_POSITION));

  // A seek out of a pause leaves the drive stopped. From 600000, 30 s of play would reach 630000,
  // so the play ends by itself at 622000 and the position stays there, still in track 3.
  Seek(600000);
  EXPECT_EQ(MCI_MODE_STOP, Status(MCI_STATUS_MODE));
  ASSERT_EQ(0u, mciSendCommand(id, MCI_PLAY, 0));
  clock->Advance(30000);
  EXPECT_EQ(MCI_MODE_STOP, Status(MCI_STATUS_MODE));
  EXPECT_EQ(622000u, Status(MCI_STATUS_POSITION));
  EXPECT_EQ(3u, Status(MCI_STATUS_CURRENT_TRACK));
}

// Disc: 2 s lead-in, tracks of 180, 200 and 240 s; the disc ends at 622 s.
TEST_F(MciTest, AContinuationGoesOnAtItsPointUntilPauseStopOrSeekDropsIt) {
  ASSERT_EQ(0u, Open("D:"));
  UseMilliseconds();
  // The play leaves off at dwTo and goes on from dwFrom, so "at" is the point of the jump and
  // "from" its target.
  const auto Continue = [&](std::uint32_t at, std::uint32_t from, std::uint32_t flags) {
    MCI_PLAY_PARMS p;
    p.dwTo = at;
    p.dwFrom = from;
    return mciSendCommand(id, MCI_SORVO_CONTINUE, flags, &p);
  };
  const std::uint32_t both = MCI_FROM | MCI_TO;
  EXPECT_EQ(MCIERR_NONAPPLICABLE_FUNCTION, Continue(622000, 2000, both)) << "nothing plays";
  Seek(600000);
  ASSERT_EQ(0u, mciSendCommand(id, MCI_PLAY, 0));
  EXPECT_EQ(MCIERR_MISSING_PARAMETER, Continue(622000, 2000, MCI_TO));
  EXPECT_EQ(MCIERR_OUTOFRANGE, Continue(623000, 2000, both)) << "past the end of the disc";
  // The jump may lie exactly at the end, 622000, but its target must lie before it.
  EXPECT_EQ(MCIERR_OUTOFRANGE, Continue(622000, 622000, both)) << "from the end of the disc";
  EXPECT_EQ(MCIERR_NONAPPLICABLE_FUNCTION, Continue(590000, 2000, both)) << "already past";
  ASSERT_EQ(0u, Continue(622000, 2000, both));
  // 22 s bring the play from 600000 to the jump at 622000; the other 3 s run on from 2000 to 5000.
  clock->Advance(25000);
  EXPECT_EQ(MCI_MODE_PLAY, Status(MCI_STATUS_MODE)) << "the end of the disc went on";
  EXPECT_EQ(5000u, Status(MCI_STATUS_POSITION));
  EXPECT_EQ(1u, Status(MCI_STATUS_CURRENT_TRACK));
  // Once taken, it is gone; and none of a pause, a stop or a seek lets an earlier one happen.
  ASSERT_EQ(0u, Continue(10000, 400000, both));
  ASSERT_EQ(0u, Continue(0, 0, 0)) << "neither flag drops it";
  clock->Advance(10000);
  EXPECT_EQ(15000u, Status(MCI_STATUS_POSITION));
  // Each round sets a jump one second ahead and drops it with one command, while the clock stands
  // still. Play then resumes at 100000 and reaches 102000 after 2 s; a surviving jump would give
  // 401000.
  for (const std::uint32_t command : {MCI_PAUSE, MCI_STOP, MCI_SEEK}) {
    SCOPED_TRACE(command);
    Seek(100000);
    ASSERT_EQ(0u, mciSendCommand(id, MCI_PLAY, 0));
    ASSERT_EQ(0u, Continue(101000, 400000, both));
    if (command == MCI_SEEK) {
      // Seeking to the same place keeps the expected position equal for all three commands.
      Seek(100000);
    } else {
      ASSERT_EQ(0u, mciSendCommand(id, command, 0));
    }
    ASSERT_EQ(0u, mciSendCommand(id, MCI_PLAY, 0));
    clock->Advance(2000);
    EXPECT_EQ(102000u, Status(MCI_STATUS_POSITION));
  }
}

TEST_F(MciTest, DoorAndMediumAndDataTracks) {
  drive->InsertDisc(VirtualDisc{{{1000, false}, {2000, true}}, std::nullopt, std::nullopt, {}});
  ASSERT_EQ(0u, Open("D:"));
  EXPECT_EQ(MCI_CDA_TRACK_OTHER, Status(MCI_CDA_STATUS_TYPE_TRACK, 1));
  // An open door makes the medium absent and the table of contents unreadable; closing it brings
  // the same disc back.
  ASSERT_EQ(0u, mciSendCommand(id, MCI_SET, MCI_SET_DOOR_OPEN | MCI_WAIT));
  EXPECT_EQ(0u, Status(MCI_STATUS_MEDIA_PRESENT));
  EXPECT_EQ(MCI_MODE_OPEN, Status(MCI_STATUS_MODE));
  MCIERROR error = 0;
  Status(MCI_STATUS_NUMBER_OF_TRACKS, 0, &error);
  EXPECT_EQ(MCIERR_DEVICE_NOT_READY, error);
  ASSERT_EQ(0u, mciSendCommand(id, MCI_SET, MCI_SET_DOOR_CLOSED | MCI_WAIT));
  EXPECT_EQ(1u, Status(MCI_STATUS_MEDIA_PRESENT));
  drive->RemoveDisc();
  EXPECT_EQ(0u, Status(MCI_STATUS_MEDIA_PRESENT));
}

TEST_F(MciTest, IdentityUpcAndBufferSize) {
  VirtualDisc disc = VirtualDisc::Audio({180000, 200000, 240000});
  disc.upc = "0123456789012";
  drive->InsertDisc(disc);
  ASSERT_EQ(0u, Open("D:"));
  MCI_INFO_PARMS info;
  info.dwRetSize = 127;
  ASSERT_EQ(0u, mciSendCommand(id, MCI_INFO, MCI_INFO_MEDIA_IDENTITY | MCI_WAIT, &info));
  // The freedb id: digit sum of the start seconds 2, 182, 382 is 26 (0x1A), the disc
  // lasts 620 s (0x26C), 3 tracks.
  EXPECT_EQ("1A026C03", info.lpstrReturn);
  ASSERT_EQ(0u, mciSendCommand(id, MCI_INFO, MCI_INFO_MEDIA_UPC | MCI_WAIT, &info));
  EXPECT_EQ("0123456789012", info.lpstrReturn);
  info.dwRetSize = 8;  // no room for 8 digits and the NUL
  EXPECT_EQ(MCIERR_PARAM_OVERFLOW,
            mciSendCommand(id, MCI_INFO, MCI_INFO_MEDIA_IDENTITY | MCI_WAIT, &info));
  drive->InsertDisc(VirtualDisc::Audio({1000}));
  // With room restored, the failure can only come from the disc having no UPC, not from the buffer
  // size.
  info.dwRetSize = 127;
  EXPECT_NE(0u, mciSendCommand(id, MCI_INFO, MCI_INFO_MEDIA_UPC | MCI_WAIT, &info));
}

TEST_F(MciTest, FaultsAndRequestLog) {
  ASSERT_EQ(0u, Open("D:"));
  // Drops what opening the device logged, so the entries can be counted from zero. Requests made
  // to fail are logged too: two status requests and one play give three.
  drive->ClearLog();
  drive->FailStatusItem(MCI_STATUS_MODE, MCIERR_HARDWARE);
  MCIERROR error = 0;
  Status(MCI_STATUS_MODE, 0, &error);
  EXPECT_EQ(MCIERR_HARDWARE, error);
  Status(MCI_STATUS_LENGTH, 2);
  drive->FailCommand(MCI_PLAY, MCIERR_AUDIO_OUTPUT);
  EXPECT_EQ(MCIERR_AUDIO_OUTPUT, mciSendCommand(id, MCI_PLAY, 0));
  EXPECT_FALSE(drive->Playing());

  const auto log = drive->Log();
  ASSERT_EQ(3u, log.size());
  EXPECT_EQ(MCI_STATUS, log[0].command);
  EXPECT_EQ(MCI_STATUS_MODE, log[0].item);
  EXPECT_EQ(MCI_STATUS_ITEM | MCI_WAIT, log[0].flags);
  EXPECT_EQ(MCI_STATUS_LENGTH, log[1].item);
  EXPECT_EQ(2u, log[1].track);
  EXPECT_EQ(MCI_PLAY, log[2].command);
  EXPECT_EQ(1, drive->CountOf(MCI_STATUS, MCI_STATUS_MODE));
}

TEST_F(MciTest, ErrorTexts) {
  std::string text;
  EXPECT_TRUE(mciGetErrorString(MCIERR_AUDIO_OUTPUT, text));
  EXPECT_NE(std::string::npos, text.find("звуковое устройство"));
  // The limit counts characters, not bytes: these nine Cyrillic letters take 18 bytes in UTF-8.
  EXPECT_TRUE(mciGetErrorString(MCIERR_DEVICE_NOT_READY, text, 10));
  EXPECT_EQ("Устройств", text);  // 9 characters and the NUL
  // An unknown code returns false but still fills the text, with the number in it.
  EXPECT_FALSE(mciGetErrorString(99999, text));
  EXPECT_NE(std::string::npos, text.find("99999"));
}

// Bytes in use: small blocks of the heap and blocks of their own mapping.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// How much the heap grew while a drive served 200,000 status requests.
std::size_t GrowthServing(const std::shared_ptr<VirtualDrive>& drive) {
  DriveTable::Instance().Clear();
  DriveTable::Instance().Install('D', drive);
  MCI_OPEN_PARMS open;
  open.lpstrDeviceType = "CDAudio";
  open.lpstrElementName = "D:";
  EXPECT_EQ(0u, mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, &open));
  MCI_STATUS_PARMS status;
  status.dwItem = MCI_STATUS_MODE;
  // One request before the first reading keeps memory that is taken just once out of the growth.
  EXPECT_EQ(0u, mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status));
  const std::size_t before = HeapInUse();
  // Failures are counted and reported after the second reading, since reporting them inside the
  // loop would itself use the heap.
  int failed = 0;
  for (int i = 0; i < 200000; ++i) {
    if (mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status) != 0) {
      ++failed;
    }
  }
  // Read before the close and the Clear, which could free what the drive had gathered.
  const std::size_t after = HeapInUse();
  EXPECT_EQ(0, failed) << "every request reached the drive";
  mciSendCommand(open.wDeviceID, MCI_CLOSE, MCI_WAIT);
  DriveTable::Instance().Clear();
  // The sizes are unsigned, so a heap that shrank would otherwise wrap round to a huge growth.
  return after > before ? after - before : 0;
}

// A simulated drive may play for days: nothing it keeps may grow with the requests it serves.
TEST(VirtualDriveTest, ServingRequestsKeepsNothingPerRequest) {
  if (HeapInUse() == 0) GTEST_SKIP() << "no heap figures under a sanitizer's allocator";
  const auto disc = VirtualDisc::Audio({180000});
  const auto clock = std::make_shared<ManualClock>();
  // Over 200,000 requests, 64 KiB is about a third of a byte each, so keeping even one byte per
  // request fails. The logging drive's 16 bytes make about 3.2 MB, well over its 1 MiB bound.
  EXPECT_LT(GrowthServing(std::make_shared<VirtualDrive>(disc, clock)), 64u * 1024);
  // The measure sees a drive that keeps a log of 16 bytes a request (the tests' drive does).
  EXPECT_GT(GrowthServing(std::make_shared<sorvo::test::ScriptedDrive>(disc, clock)), 1024u * 1024);
}

TEST(DriveTableTest, DriveListEntriesAreParsedAndBadOnesReported) {
  DriveTable::Instance().Clear();
  const sorvo::diag::Capture capture;
  // Spaces around an entry and a lower-case letter are accepted, and so is G with no track
  // lengths. Four are refused: X has no colon, 12a is no length, E is already taken and H names no
  // source.
  const int added = DriveTable::Instance().AddFromDriveList(
      "E:=sim:180000,d200000; d:=sim:1000 ;X=sim:1;F:=sim:12a;G:=sim:;E:=sim:5;H:=");
  std::string errors;
  for (const auto& entry : capture.Entries()) {
    EXPECT_EQ(sorvo::diag::Severity::Warning, entry.severity) << entry.text;
    errors += entry.text + "\n";
  }
  EXPECT_EQ(4u, capture.Entries().size()) << errors;
  EXPECT_EQ(3, added);
  EXPECT_EQ((std::vector<char>{'D', 'E', 'G'}), DriveTable::Instance().Letters());
  // The quotation marks are part of the search, so a warning must quote the whole entry.
  for (const char* bad : {"\"X=sim:1\"", "\"F:=sim:12a\"", "\"E:=sim:5\"", "\"H:=\""}) {
    EXPECT_NE(std::string::npos, errors.find(bad)) << bad;
  }
  // Three roots of three characters and a NUL make 12, and the closing NUL makes 13. The length is
  // given because the string would otherwise end at the first NUL.
  EXPECT_EQ(std::string("D:\\\0E:\\\0G:\\\0\0", 13), GetLogicalDriveStrings());
  EXPECT_EQ(DRIVE_CDROM, GetDriveType("e:\\"));
  EXPECT_EQ(DRIVE_NO_ROOT_DIR, GetDriveType("C:\\"));
  DriveTable::Instance().Clear();
}

}  // namespace
