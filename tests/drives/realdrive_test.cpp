// The real drive on disc images: table of contents, identity, door, and play through a sound
// output that the test controls, or through ALSA's file plugin, which writes what it is given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/deemphasis.h"
#include "diag/diagnostics.h"
#include "drives/cdiodrive.h"
#include "drives/drivetable.h"
#include "drives/imageprobe.h"
#include "drives/imagesource.h"
#include "drives/mci.h"
#include "drives/paranoiasource.h"
#include "drives/realdrive.h"
#include "support/image_testdisc.h"
#include "support/manualsink.h"
#include "support/privatepulse.h"
#include "support/returnswithin.h"
#include "support/tempdir.h"
#include "support/testfiles.h"

namespace sorvo::drives {
namespace {

using test::ManualOutput;
using test::ManualSink;
using test::TestImage;
using test::TestTrack;
using test::ToneFrequency;
using test::ToneSample;

// Waits for a condition that another thread brings about; generous, since machines vary.
bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Waits until an output holds at least `frames` frames.
bool WaitForWritten(ManualOutput& out, std::int64_t frames) {
  return WaitUntil([&] {
    const std::lock_guard lock(out.mutex);
    return out.Written() >= frames;
  });
}

// Three tones: 1 s of 441 Hz, 1 s of 882 Hz after a half-second gap, and 2 s of 1764 Hz.
TestImage ThreeTones() {
  return {{{75, 441}, {75, 882, false, 38}, {150, 1764}}, "", false};
}

class RealDriveTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (device_ != 0) mciSendCommand(device_, MCI_CLOSE, MCI_WAIT);
    DriveTable::Instance().Clear();
    unsetenv("SORVOCDPLAYER_ALSA_DEVICE");
  }

  std::string Write(const TestImage& image, const std::string& name = "disc") {
    return test::WriteTestImage(dir_.path().toStdString(), image, name);
  }

  // Installs a drive as R: and opens a device on it in milliseconds.
  void Open(std::shared_ptr<CdAudioDriver> driver) {
    ASSERT_TRUE(driver);
    DriveTable::Instance().Clear();
    DriveTable::Instance().Install('R', std::move(driver));
    MCI_OPEN_PARMS open;
    open.lpstrDeviceType = "CDAudio";
    open.lpstrElementName = "R:";
    ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, &open), 0u);
    device_ = open.wDeviceID;
    MCI_SET_PARMS set;
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    ASSERT_EQ(mciSendCommand(device_, MCI_SET, MCI_SET_TIME_FORMAT, &set), 0u);
  }

  // Opens an image played into manual outputs; a play makes a new one unless they restart.
  void OpenManual(const TestImage& image, bool restartable = false) {
    OpenManual(Write(image), restartable);
  }
  void OpenManual(const std::string& path, bool restartable = false) {
    std::string error;
    auto medium = OpenImageMedium(path, error);
    ASSERT_TRUE(medium) << error;
    Open(std::make_shared<CdioDrive>(std::make_unique<ImageSource>(path, std::move(medium)), path,
                                     ManualSinks(restartable)));
  }
  audio::AudioSinkFactory ManualSinks(bool restartable = false) {
    return [this, restartable](std::string&) -> std::unique_ptr<audio::AudioSink> {
      const std::lock_guard lock(outputsMutex_);
      outputs_.push_back(std::make_shared<ManualOutput>());
      outputs_.back()->restartable = restartable;
      return std::make_unique<ManualSink>(outputs_.back());
    };
  }

  std::shared_ptr<ManualOutput> Output(std::size_t index) {
    const std::lock_guard lock(outputsMutex_);
    return index < outputs_.size() ? outputs_[index] : nullptr;
  }

  std::uint32_t Status(std::uint32_t item, std::uint32_t track = 0) {
    MCI_STATUS_PARMS p;
    p.dwItem = item;
    p.dwTrack = track;
    const std::uint32_t flags = MCI_STATUS_ITEM | MCI_WAIT | (track != 0 ? MCI_TRACK : 0);
    EXPECT_EQ(mciSendCommand(device_, MCI_STATUS, flags, &p), 0u) << "item " << item;
    return p.dwReturn;
  }

  MCIERROR Send(std::uint32_t command, std::uint32_t flags = 0) {
    return mciSendCommand(device_, command, flags);
  }

  MCIERROR SeekTo(std::uint32_t ms) {
    MCI_SEEK_PARMS seek;
    seek.dwTo = ms;
    return mciSendCommand(device_, MCI_SEEK, MCI_TO | MCI_WAIT, &seek);
  }

  MCIERROR Info(std::uint32_t flags, std::string& text) {
    MCI_INFO_PARMS p;
    p.dwRetSize = 127;
    const MCIERROR error = mciSendCommand(device_, MCI_INFO, flags, &p);
    text = p.lpstrReturn;
    return error;
  }

  test::TempDir dir_;
  MCIDEVICEID device_ = 0;
  std::mutex outputsMutex_;
  std::vector<std::shared_ptr<ManualOutput>> outputs_;
};

TEST_F(RealDriveTest, TableOfContentsOfAnImageInMilliseconds) {
  std::string error;
  Open(OpenImageDrive(Write({{{750, 441}, {375, 882, false, 75}, {225, 0, true}}, "", false}),
                      error));
  EXPECT_EQ(Status(MCI_STATUS_MEDIA_PRESENT), 1u);
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(Status(MCI_STATUS_NUMBER_OF_TRACKS), 3u);
  // Track 2's gap belongs to track 1, as on a real disc: 750 + 75 sectors.
  EXPECT_EQ(Status(MCI_STATUS_POSITION, 1), 2000u);
  EXPECT_EQ(Status(MCI_STATUS_POSITION, 2), 2000u + 11000u);
  EXPECT_EQ(Status(MCI_STATUS_POSITION, 3), 2000u + 16000u);
  EXPECT_EQ(Status(MCI_STATUS_LENGTH, 1), 11000u);
  EXPECT_EQ(Status(MCI_STATUS_LENGTH, 3), 3000u);
  EXPECT_EQ(Status(MCI_STATUS_LENGTH), 19000u);
  EXPECT_EQ(Status(MCI_CDA_STATUS_TYPE_TRACK, 1), MCI_CDA_TRACK_AUDIO);
  EXPECT_EQ(Status(MCI_CDA_STATUS_TYPE_TRACK, 3), MCI_CDA_TRACK_OTHER);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2000u);
  EXPECT_EQ(Status(MCI_STATUS_CURRENT_TRACK), 1u);
}

TEST_F(RealDriveTest, IdentityIsTheFreedbIdAndUpcTheCatalogueNumber) {
  // Tracks at sectors 150, 900 and 1275, lead-out at 1500: digit sums 2 + 3 + 8 = 13 (0x0D),
  // 18 seconds from track 1 to the lead-out (0x0012), 3 tracks.
  std::string error;
  Open(OpenImageDrive(Write({{{750, 441}, {375, 882}, {225, 1764}}, "0724384260927", false}),
                      error));
  std::string text;
  ASSERT_EQ(Info(MCI_INFO_MEDIA_IDENTITY, text), 0u);
  EXPECT_EQ(text, "0D001203");
  ASSERT_EQ(Info(MCI_INFO_MEDIA_UPC, text), 0u);
  EXPECT_EQ(text, "0724384260927");
}

// A sheet may number its tracks from 4 (as libcdio's own test sheets do), and a disc may run to
// 99:59:74: the device still numbers the tracks from 1, tells the disc's first number, and names
// the long disc by its CDDB identity (libcddb's for these sectors), which libdiscid refuses.
TEST_F(RealDriveTest, ASheetFromTrackFourAndADiscPastNinetyMinutesAreNamed) {
  const std::string dir = dir_.path().toStdString();
  const auto sheet = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name + ".cue", std::ios::binary) << text;
    return dir + "/" + name + ".cue";
  };
  // Silence in a sparse file that takes no room.
  const auto sectors = [&](const std::string& name, std::uintmax_t count) {
    std::ofstream(dir + "/" + name, std::ios::binary).close();
    std::filesystem::resize_file(dir + "/" + name, 2352 * count);
  };
  sectors("four.bin", 1500);
  const std::string four = sheet("four",
                                 "FILE \"four.bin\" BINARY\n"
                                 "  TRACK 04 AUDIO\n    INDEX 01 00:00:00\n"
                                 "  TRACK 05 AUDIO\n    INDEX 01 00:10:00\n");
  std::string error;
  Open(OpenImageDrive(four, error));
  ASSERT_EQ(error, "");
  EXPECT_EQ(Status(MCI_STATUS_NUMBER_OF_TRACKS), 2u);
  EXPECT_EQ(Status(MCI_SORVO_STATUS_FIRST_TRACK), 4u);
  EXPECT_EQ(Status(MCI_STATUS_POSITION, 2), 2000u + 10000u);

  sectors("long.bin", 427350);  // 95 minutes
  const std::string longDisc = sheet("long",
                                     "FILE \"long.bin\" BINARY\n"
                                     "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                     "  TRACK 02 AUDIO\n    INDEX 01 31:40:00\n"
                                     "  TRACK 03 AUDIO\n    INDEX 01 63:20:00\n");
  Open(OpenImageDrive(longDisc, error));
  ASSERT_EQ(error, "");
  EXPECT_EQ(Status(MCI_SORVO_STATUS_FIRST_TRACK), 1u);
  std::string text;
  ASSERT_EQ(Info(MCI_INFO_MEDIA_IDENTITY, text), 0u);
  EXPECT_EQ(text, "1B164203");
}

TEST_F(RealDriveTest, ADiscWithoutCatalogueNumberHasNoUpc) {
  std::string error;
  Open(OpenImageDrive(Write(ThreeTones()), error));
  std::string text;
  EXPECT_NE(Info(MCI_INFO_MEDIA_UPC, text), 0u);
}

TEST_F(RealDriveTest, BadImagesAreRefusedWithAReasonNamingTheFile) {
  const std::string dir = dir_.path().toStdString();
  const auto writeFile = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
    return dir + "/" + name;
  };
  const std::string goodCue = Write(ThreeTones(), "good");
  std::filesystem::remove(dir + "/good.bin");
  writeFile("tiny.bin", std::string(2352 * 10, '\0'));
  writeFile("tiny2.bin", std::string(2352 * 10, '\0'));
  writeFile("empty.bin", "");
  // 100 minutes of sound, more than any disc holds (a sparse file: it takes no room).
  writeFile("huge.bin", "");
  std::filesystem::resize_file(dir + "/huge.bin", std::uintmax_t{100} * 60 * 75 * 2352);
  struct Case {
    std::string path;
    std::string mentions;
    std::string never = {};  // a reason that would mislead
  };
  const std::vector<Case> cases = {
      {goodCue, "good.bin"},  // the BIN is missing
      // libcdio's own words name the user's sheet, not the private copy it read.
      {writeFile("garbage.cue", "FILE \"tiny.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 xx:yy:zz\n"),
       "garbage.cue", "disc.cue"},
      // A data file empty or shorter than the sheet says, not a table of contents out of order
      {writeFile("empty.cue",
                 "FILE \"empty.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 01 00:00:05\n"),
       "empty.bin пуст", "not in disc order"},
      {writeFile("short.cue",
                 "FILE \"tiny.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"),
       "tiny.bin короче, чем указано в листе CUE", "not in disc order"},
      {writeFile("notracks.cue", "FILE \"tiny.bin\" BINARY\n"), "notracks.cue"},
      {writeFile("binary.cue", std::string("\x01\x02\xff\xfe TRACK\0\0", 12)), "binary.cue"},
      {dir + "/absent.cue", "absent.cue"},
      {writeFile("wave.cue", "FILE \"tiny.bin\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"),
       "WAVE"},
      {writeFile("two.cue",
                 "FILE \"tiny.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "FILE \"tiny2.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"),
       "в нескольких файлах"},
      {writeFile("lost.toc", "CD_DA\nTRACK AUDIO\nFILE \"lost.bin\" 0\n"), "lost.bin"},
      // PREGAP lengths that overflow the sector count or make the disc longer than a disc
      {writeFile("hugepregap.cue",
                 "FILE \"tiny.bin\" BINARY\n  TRACK 01 AUDIO\n"
                 "    PREGAP 28633140:00:00\n    INDEX 01 00:00:00\n"),
       "PREGAP"},
      {writeFile("longpregaps.cue",
                 "FILE \"tiny.bin\" BINARY\n  TRACK 01 AUDIO\n"
                 "    PREGAP 60:00:00\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
                 "    PREGAP 60:00:00\n    INDEX 01 00:00:05\n"),
       "99:59:74"},
      {writeFile("huge.cue", "FILE \"huge.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"),
       "длиннее самого длинного диска (99:59:74)", "PREGAP"},
      {writeFile("music.mp3", "ID3"), "music.mp3"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(OpenImageDrive(c.path, error), nullptr) << c.path;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    if (!c.never.empty()) {
      EXPECT_EQ(error.find(c.never), std::string::npos) << error;
    }
  }
  // As SORVOCDPLAYER_DRIVES entries: reported and skipped, the good entries kept.
  DriveTable::Instance().Clear();
  EXPECT_EQ(DriveTable::Instance().AddFromDriveList("S:=" + goodCue + ";T:=sim:1000"), 1);
  EXPECT_FALSE(DriveTable::Instance().Driver('S'));
}

TEST_F(RealDriveTest, TheDoorOfAnImageTakesTheDiscAwayAndBringsItBack) {
  std::string error;
  const std::string path = Write(ThreeTones());
  Open(OpenImageDrive(path, error));
  ASSERT_EQ(SeekTo(3500), 0u);
  ASSERT_EQ(mciSendCommand(device_, MCI_SET, MCI_SET_DOOR_OPEN | MCI_WAIT), 0u);
  EXPECT_EQ(Status(MCI_STATUS_MEDIA_PRESENT), 0u);
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_OPEN);
  MCI_STATUS_PARMS p;
  p.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
  EXPECT_NE(mciSendCommand(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &p), 0u);
  EXPECT_NE(Send(MCI_PLAY), 0u);

  ASSERT_EQ(mciSendCommand(device_, MCI_SET, MCI_SET_DOOR_CLOSED | MCI_WAIT), 0u);
  EXPECT_EQ(Status(MCI_STATUS_MEDIA_PRESENT), 1u);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2000u);  // a disc put in stands at its start

  // An image that went away while the door was open leaves the drive empty.
  ASSERT_EQ(mciSendCommand(device_, MCI_SET, MCI_SET_DOOR_OPEN | MCI_WAIT), 0u);
  std::filesystem::remove(dir_.path().toStdString() + "/disc.bin");
  ASSERT_EQ(mciSendCommand(device_, MCI_SET, MCI_SET_DOOR_CLOSED | MCI_WAIT), 0u);
  EXPECT_EQ(Status(MCI_STATUS_MEDIA_PRESENT), 0u);
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_NOT_READY);
}

TEST_F(RealDriveTest, PositionIsWhatThOutputHasPlayedAndPauseKeepsIt) {
  OpenManual(ThreeTones());
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_PLAY);
  auto out = Output(0);
  ASSERT_TRUE(out);
  // The output fills up to its room while nothing is heard: the position stays at the start.
  ASSERT_TRUE(WaitForWritten(*out, out->room));
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2000u);
  {
    const std::lock_guard lock(out->mutex);
    // The first track's tone comes out first, sample for sample.
    for (std::int64_t frame = 0; frame < 1000; ++frame) {
      ASSERT_EQ(out->received[frame * 2], ToneSample(441, frame)) << frame;
      ASSERT_EQ(out->received[frame * 2 + 1], ToneSample(441, frame)) << frame;
    }
    out->played = 22050;  // half a second heard
    out->changed.notify_all();
  }
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2500u);
  EXPECT_EQ(Status(MCI_STATUS_CURRENT_TRACK), 1u);

  ASSERT_EQ(Send(MCI_PAUSE), 0u);
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_PAUSE);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2500u);
  {
    // Pausing stopped the output.
    const std::lock_guard lock(out->mutex);
    EXPECT_TRUE(out->interrupted);
  }

  // Play resumes at the very frame heard last.
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  ASSERT_TRUE(WaitUntil([&] { return Output(1) != nullptr; }));
  auto resumed = Output(1);
  ASSERT_TRUE(WaitForWritten(*resumed, 101));
  {
    const std::lock_guard lock(resumed->mutex);
    for (std::int64_t frame = 0; frame < 100; ++frame) {
      ASSERT_EQ(resumed->received[frame * 2], ToneSample(441, 22050 + frame)) << frame;
    }
    // Into the gap before track 2: past the first track's end by a few sectors.
    resumed->played = 22050 + 588 * 10;
  }
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 3000u + 133u);
  EXPECT_EQ(Status(MCI_STATUS_CURRENT_TRACK), 1u);
  ASSERT_EQ(Send(MCI_STOP, MCI_WAIT), 0u);
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 3133u);
}

TEST_F(RealDriveTest, OneOutputOpenedAheadServesEveryPlayOfTheDiscAndClosesWithoutIt) {
  OpenManual(ThreeTones(), true);
  // A disc in the drive: its output is opened before anyone presses Play.
  ASSERT_EQ(Status(MCI_STATUS_MEDIA_PRESENT), 1u);
  ASSERT_TRUE(WaitUntil([&] { return Output(0) != nullptr; }));
  auto out = Output(0);
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  ASSERT_TRUE(WaitForWritten(*out, out->room));
  {
    const std::lock_guard lock(out->mutex);
    out->played = 22050;
  }
  ASSERT_EQ(Send(MCI_PAUSE), 0u);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2500u);

  // The next play goes to the same output, restarted: it counts from the frame heard last.
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  ASSERT_TRUE(WaitForWritten(*out, 100));
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2500u);
  {
    const std::lock_guard lock(out->mutex);
    EXPECT_EQ(out->restarts, 1);
    EXPECT_FALSE(out->closed);
    EXPECT_EQ(out->received[0], ToneSample(441, 22050));
    out->played = 4410;
  }
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2600u);
  ASSERT_EQ(SeekTo(Status(MCI_STATUS_POSITION, 2)), 0u);
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  ASSERT_TRUE(WaitForWritten(*out, 100));
  {
    const std::lock_guard lock(out->mutex);
    EXPECT_EQ(out->restarts, 2);
    EXPECT_EQ(out->received[2], ToneSample(882, 1));
  }
  EXPECT_EQ(Output(1), nullptr);

  // Without a disc the sound device is left to others; a disc put in opens one again.
  ASSERT_EQ(mciSendCommand(device_, MCI_SET, MCI_SET_DOOR_OPEN | MCI_WAIT), 0u);
  EXPECT_EQ(Status(MCI_STATUS_MEDIA_PRESENT), 0u);
  {
    const std::lock_guard lock(out->mutex);
    EXPECT_TRUE(out->closed);
  }
  ASSERT_EQ(mciSendCommand(device_, MCI_SET, MCI_SET_DOOR_CLOSED | MCI_WAIT), 0u);
  EXPECT_EQ(Status(MCI_STATUS_MEDIA_PRESENT), 1u);
  EXPECT_TRUE(WaitUntil([&] { return Output(1) != nullptr; }));
}

TEST_F(RealDriveTest, SeekEndsThePlayAndTheNextPlayStartsInTheTargetTrack) {
  OpenManual(ThreeTones());
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  const std::uint32_t track2 = Status(MCI_STATUS_POSITION, 2);
  ASSERT_EQ(SeekTo(track2), 0u);
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), track2);
  EXPECT_EQ(Status(MCI_STATUS_CURRENT_TRACK), 2u);
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  ASSERT_TRUE(WaitUntil([&] { return Output(1) != nullptr; }));
  auto out = Output(1);
  ASSERT_TRUE(WaitForWritten(*out, 4410));
  const std::lock_guard lock(out->mutex);
  EXPECT_NEAR(ToneFrequency(out->received.data(), 4410), 882, 20);
  EXPECT_EQ(out->received[2], ToneSample(882, 1));
}

// A run that wraps from the end of the disc to its first track: the output gets the last frame
// of the disc and then the first frame of track 1, with nothing between, and the position
// follows what is heard across the jump.
TEST_F(RealDriveTest, AContinuationGoesOnFromTheFirstTrackWithoutABreak) {
  OpenManual({{{75, 441}, {75, 882}, {300, 1764}}, "", false});
  const std::int64_t pass = 450 * 588;
  const std::uint32_t discEnd = Status(MCI_STATUS_LENGTH) + 2000;
  const auto Continue = [&](std::uint32_t at, std::uint32_t from) {
    MCI_PLAY_PARMS p;
    p.dwTo = at;
    p.dwFrom = from;
    return mciSendCommand(device_, MCI_SORVO_CONTINUE, MCI_FROM | MCI_TO, &p);
  };
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  auto out = Output(0);
  ASSERT_TRUE(out);
  ASSERT_TRUE(WaitForWritten(*out, out->room));
  // The reader is seconds ahead of what is heard: the end of track 1 is behind it already.
  EXPECT_EQ(Continue(3000, 2000), MCIERR_NONAPPLICABLE_FUNCTION);
  ASSERT_EQ(Continue(discEnd, 2000), 0u);
  {
    const std::lock_guard lock(out->mutex);
    out->room = 4 * pass;
    out->changed.notify_all();
  }
  ASSERT_TRUE(WaitForWritten(*out, 2 * pass));
  {
    const std::lock_guard lock(out->mutex);
    EXPECT_EQ(out->received[(pass - 1) * 2], ToneSample(1764, 300 * 588 - 1));
    for (std::int64_t frame = 0; frame < 100; ++frame) {
      ASSERT_EQ(out->received[(pass + frame) * 2], ToneSample(441, frame)) << frame;
    }
    out->played = pass + 22050;
  }
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_PLAY);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2500u);
  EXPECT_EQ(Status(MCI_STATUS_CURRENT_TRACK), 1u);
  {
    // The second pass was not asked to go on: it ends with the disc.
    const std::lock_guard lock(out->mutex);
    out->played = 2 * pass;
    out->changed.notify_all();
  }
  EXPECT_TRUE(WaitUntil([&] { return Status(MCI_STATUS_MODE) == MCI_MODE_STOP; }));
  EXPECT_EQ(Status(MCI_STATUS_POSITION), discEnd);
}

// The switch of de-emphasis reaches the play through the command layer: off, a marked track
// plays as read; a disc put in again starts with it on.
TEST_F(RealDriveTest, DeemphasisIsSwitchedForTheDiscInTheDrive) {
  OpenManual({{{75, 441}, {150, 5000, false, 0, 0, true}}, "", false}, true);
  EXPECT_EQ(Status(MCI_SORVO_STATUS_PREEMPHASIS, 1), 0u);
  EXPECT_EQ(Status(MCI_SORVO_STATUS_PREEMPHASIS, 2), 1u);
  EXPECT_EQ(mciSendCommand(device_, MCI_SET,
                           MCI_SORVO_SET_DEEMPHASIS_ON | MCI_SORVO_SET_DEEMPHASIS_OFF | MCI_WAIT),
            MCIERR_FLAGS_NOT_COMPATIBLE);
  const auto MarkedTrackIsFiltered = [&] {
    auto out = Output(outputs_.size() - 1);
    EXPECT_TRUE(WaitForWritten(*out, 1000));
    const std::lock_guard lock(out->mutex);
    for (std::int64_t frame = 0; frame < 1000; ++frame) {
      if (out->received[frame * 2] != ToneSample(5000, frame)) return true;
    }
    return false;
  };
  ASSERT_EQ(SeekTo(3000), 0u);
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  EXPECT_TRUE(MarkedTrackIsFiltered());
  ASSERT_EQ(mciSendCommand(device_, MCI_SET, MCI_SORVO_SET_DEEMPHASIS_OFF | MCI_WAIT), 0u);
  ASSERT_EQ(SeekTo(3000), 0u);
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  EXPECT_FALSE(MarkedTrackIsFiltered());

  ASSERT_EQ(mciSendCommand(device_, MCI_SET, MCI_SET_DOOR_OPEN | MCI_WAIT), 0u);
  ASSERT_EQ(mciSendCommand(device_, MCI_SET, MCI_SET_DOOR_CLOSED | MCI_WAIT), 0u);
  ASSERT_EQ(SeekTo(3000), 0u);
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  EXPECT_TRUE(MarkedTrackIsFiltered());
}

TEST_F(RealDriveTest, ImagesOfEitherByteOrderPlayTheSameSound) {
  // A CUE sheet declares big-endian data as MOTOROLA; a cdrdao TOC does not say, and its own raw
  // files are big-endian, so the drive listens to the data to tell.
  struct Case {
    bool bigEndian;
    bool toc;
  };
  for (const Case c :
       {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "big-endian " << c.bigEndian << ", toc " << c.toc);
    TearDown();
    outputs_.clear();
    const std::string name = std::string(c.bigEndian ? "be" : "le") + (c.toc ? "toc" : "cue");
    std::string path = Write({{{75, 441}, {75, 882}}, "", c.bigEndian}, name);
    if (c.toc) {
      path = dir_.path().toStdString() + "/" + name + ".toc";
      std::ofstream(path) << "CD_DA\nTRACK AUDIO\nFILE \"" << name
                          << ".bin\" 0 00:01:00\nTRACK AUDIO\nFILE \"" << name
                          << ".bin\" 00:01:00 00:01:00\n";
    }
    OpenManual(path);
    EXPECT_EQ(Status(MCI_STATUS_POSITION, 2), 3000u);
    ASSERT_EQ(Send(MCI_PLAY), 0u);
    auto out = Output(0);
    ASSERT_TRUE(out);
    ASSERT_TRUE(WaitForWritten(*out, 1000));
    const std::lock_guard lock(out->mutex);
    for (std::int64_t frame = 0; frame < 1000; ++frame) {
      ASSERT_EQ(out->received[frame * 2], ToneSample(441, frame)) << frame;
    }
  }
}

TEST_F(RealDriveTest, PregapSilenceOfACueSheetIsPutBackOnTheDisc) {
  // One second of PREGAP before track 2, not in the file: track 2 starts at sector 300 and
  // track 3 at 375, as on the disc the sheet describes, and the id is the disc's.
  OpenManual(TestImage{{{75, 441}, {75, 882, false, 0, 75}, {75, 1764}}, "", false});
  EXPECT_EQ(Status(MCI_STATUS_POSITION, 2), 4000u);
  EXPECT_EQ(Status(MCI_STATUS_POSITION, 3), 5000u);
  EXPECT_EQ(Status(MCI_STATUS_LENGTH), 4000u);
  std::string text;
  ASSERT_EQ(Info(MCI_INFO_MEDIA_IDENTITY, text), 0u);
  EXPECT_EQ(text, "0B000403");  // seconds 2, 4 and 5; 4 seconds long; 3 tracks

  ASSERT_EQ(SeekTo(3000), 0u);  // where the silence begins
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  auto out = Output(0);
  ASSERT_TRUE(out);
  {
    const std::lock_guard lock(out->mutex);
    out->room = 3 * 44100;
    out->changed.notify_all();
  }
  ASSERT_TRUE(WaitForWritten(*out, 2 * 44100));
  const std::lock_guard lock(out->mutex);
  EXPECT_EQ(ToneFrequency(out->received.data(), 44100), 0);
  EXPECT_EQ(out->received[44100 * 2], ToneSample(882, 0));
  EXPECT_NEAR(ToneFrequency(out->received.data() + 44100 * 2, 44100), 882, 10);
}

// Index marks of a CUE sheet, PREGAP silence before the track included, and of a cdrdao TOC: the
// device tells each mark's start, and a play from there begins with the mark's very frame.
TEST_F(RealDriveTest, IndexMarksOfImagesAreToldAndPlayFromTheirFirstFrame) {
  const std::string dir = dir_.path().toStdString();
  const TestImage cue{{{75, 441}, {300, 882, false, 0, 75, false, {75, 150, 263}}}, "", false};
  Write({{{75, 441}, {300, 882}}, "", false}, "toc");
  const std::string toc = dir + "/disc.toc";
  std::ofstream(toc) << "CD_DA\nTRACK AUDIO\nFILE \"toc.bin\" 0 00:01:00\n"
                        "TRACK AUDIO\nFILE \"toc.bin\" 00:01:00 00:04:00\n"
                        "INDEX 00:01:00\nINDEX 00:02:00\nINDEX 00:03:38\n";
  struct Case {
    std::string path;
    std::int32_t trackStart;  // the second track's first sector
  };
  // On the sheet's disc track 2 begins after track 1 and a second of PREGAP.
  for (const Case& c : {Case{Write(cue), 300}, Case{toc, 225}}) {
    SCOPED_TRACE(c.path);
    TearDown();
    outputs_.clear();
    OpenManual(c.path);
    EXPECT_EQ(Status(MCI_SORVO_STATUS_INDEX_COUNT, 1), 1u);
    ASSERT_EQ(Status(MCI_SORVO_STATUS_INDEX_COUNT, 2), 4u);
    EXPECT_EQ(Status(MCI_STATUS_POSITION, 2), SectorToMs(c.trackStart));
    const std::int32_t marks[] = {75, 150, 263};
    for (int index = 2; index <= 4; ++index) {
      const std::int32_t offset = marks[index - 2];
      const std::uint32_t start = Status(MCI_SORVO_STATUS_INDEX_POSITION, 2 | (index << 8));
      EXPECT_EQ(start, SectorToMs(c.trackStart + offset)) << "index " << index;
    }
    MCI_STATUS_PARMS p;
    p.dwItem = MCI_SORVO_STATUS_INDEX_POSITION;
    p.dwTrack = 2 | (5 << 8);
    EXPECT_EQ(mciSendCommand(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK | MCI_WAIT, &p),
              MCIERR_OUTOFRANGE);

    ASSERT_EQ(SeekTo(Status(MCI_SORVO_STATUS_INDEX_POSITION, 2 | (4 << 8))), 0u);
    ASSERT_EQ(Send(MCI_PLAY), 0u);
    auto out = Output(0);
    ASSERT_TRUE(out);
    ASSERT_TRUE(WaitForWritten(*out, 100));
    const std::lock_guard lock(out->mutex);
    for (std::int64_t frame = 0; frame < 100; ++frame) {
      ASSERT_EQ(out->received[frame * 2], ToneSample(882, 263 * 588 + frame)) << frame;
    }
  }
}

// Audio hidden before the first track and a pregap with sound: the device tells where each
// pregap begins, a seek reaches back into the hidden audio, and a play from there hears it, the
// first track, the next track's pregap and that track, one after the other with nothing lost. A
// silent first pregap stays hidden.
TEST_F(RealDriveTest, HiddenAudioBeforeTheFirstTrackAndPregapsWithSoundAreHeardInOrder) {
  const std::string silent = Write({{{75, 441, false, 150}, {75, 882}}, "", false}, "silentpregap");
  OpenManual(silent);
  EXPECT_EQ(Status(MCI_SORVO_STATUS_PREGAP_POSITION, 1), 4000u) << "a silent pregap is no track";
  ASSERT_EQ(SeekTo(2000), 0u);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 4000u);

  // 30 s of 3000 Hz before track 1's INDEX 01, 2 s of 1500 Hz before track 2's.
  TearDown();
  outputs_.clear();
  OpenManual(TestImage{{{75, 441, false, 2250, 0, false, {}, 3000},
                        {75, 882, false, 150, 0, false, {}, 1500},
                        {75, 1764}},
                       "",
                       false});
  EXPECT_EQ(Status(MCI_STATUS_POSITION, 1), 32000u);
  EXPECT_EQ(Status(MCI_SORVO_STATUS_PREGAP_POSITION, 1), 2000u);
  EXPECT_EQ(Status(MCI_STATUS_POSITION, 2), 35000u);
  EXPECT_EQ(Status(MCI_SORVO_STATUS_PREGAP_POSITION, 2), 33000u);
  EXPECT_EQ(Status(MCI_SORVO_STATUS_PREGAP_POSITION, 3), Status(MCI_STATUS_POSITION, 3));
  ASSERT_EQ(SeekTo(0), 0u);  // the lead-in: where the audio begins
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2000u);
  EXPECT_EQ(Status(MCI_STATUS_CURRENT_TRACK), 1u);

  ASSERT_EQ(Send(MCI_PLAY), 0u);
  auto out = Output(0);
  ASSERT_TRUE(out);
  const std::int64_t total = (2250 + 75 + 150 + 75 + 75) * 588;
  {
    const std::lock_guard lock(out->mutex);
    out->room = total;
    out->changed.notify_all();
  }
  ASSERT_TRUE(WaitForWritten(*out, total));
  {
    const std::lock_guard lock(out->mutex);
    ASSERT_EQ(out->Written(), total) << "frames lost or added";
    struct Piece {
      double hz;
      std::int64_t frames;
    };
    std::int64_t at = 0;
    for (const Piece piece : {Piece{3000, 2250 * 588}, Piece{441, 75 * 588}, Piece{1500, 150 * 588},
                              Piece{882, 75 * 588}, Piece{1764, 75 * 588}}) {
      for (std::int64_t frame = 0; frame < piece.frames; ++frame) {
        ASSERT_EQ(out->received[(at + frame) * 2], ToneSample(piece.hz, frame))
            << piece.hz << " Hz, frame " << frame;
      }
      at += piece.frames;
    }
    out->played = 15 * 44100;
  }
  // Half way through the hidden audio the position is before the first track, in it.
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 17000u);
  EXPECT_EQ(Status(MCI_STATUS_CURRENT_TRACK), 1u);
}

// A CD drive's table of contents tells no more than that the first track starts past 2 s. The
// drive samples the sectors before it after the disc is shown (paranoia reads, here of an image
// in the drive's place) and, where they hold sound, the device tells the first track's pregap, a
// seek reaches back there and a play hears it run on into track 1 with nothing lost.
TEST_F(RealDriveTest, ACdDriveFindsTheAudioHiddenBeforeItsFirstTrackAndPlaysIt) {
  const std::string cue =
      Write({{{75, 441, false, 225, 0, false, {}, 3000}, {75, 882}}, "", false});
  const auto openDrive = [&] {
    Open(std::make_shared<CdioDrive>(
        std::make_unique<ParanoiaSource>(
            "/dev/sr9",
            [cue](const std::string&) { return CdioHandle(cdio_open_cue(cue.c_str())); }),
        "/dev/sr9", ManualSinks()));
  };
  // A drive let go of while it still looks at its disc ends its searches first.
  for (int i = 0; i < 5; ++i) {
    openDrive();
    EXPECT_EQ(Status(MCI_STATUS_MEDIA_PRESENT), 1u);
    TearDown();
  }
  {
    const std::lock_guard lock(outputsMutex_);
    outputs_.clear();
  }
  openDrive();
  EXPECT_EQ(Status(MCI_STATUS_POSITION, 1), 5000u);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 5000u) << "a disc put in stands at its first track";
  ASSERT_TRUE(WaitUntil([&] { return Status(MCI_SORVO_STATUS_PREGAP_POSITION, 1) == 2000u; }));
  ASSERT_EQ(SeekTo(0), 0u);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2000u);

  ASSERT_EQ(Send(MCI_PLAY), 0u);
  ASSERT_TRUE(WaitUntil([&] { return Output(0) != nullptr; }));
  auto out = Output(0);
  const std::int64_t total = (225 + 75 + 75) * 588;
  {
    const std::lock_guard lock(out->mutex);
    out->room = total;
    out->changed.notify_all();
  }
  ASSERT_TRUE(WaitForWritten(*out, total));
  const std::lock_guard lock(out->mutex);
  ASSERT_EQ(out->Written(), total) << "frames lost or added";
  // The hidden audio whole, and track 1 straight after it. (Paranoia's overlap checks may slip
  // a frame on a tone as regular as the tracks' further on, which no disc's music is.)
  for (std::int64_t frame = 0; frame < 225 * 588; ++frame) {
    ASSERT_EQ(out->received[frame * 2], ToneSample(3000, frame)) << "hidden audio, frame " << frame;
  }
  for (std::int64_t frame = 0; frame < 10 * 588; ++frame) {
    ASSERT_EQ(out->received[(225 * 588 + frame) * 2], ToneSample(441, frame))
        << "track 1, frame " << frame;
  }
}

TEST_F(RealDriveTest, TheSheetPlaysTheFileItNamesWhateverItsCaseAndCharacters) {
  const std::string dir = dir_.path().toStdString();
  const std::string cue = Write(ThreeTones(), "sheet");
  // The BIN under another name, spaces and brackets, in another letter case than the sheet
  // says; a silent decoy under the sheet's own name.
  std::filesystem::rename(dir + "/sheet.bin", dir + "/My Album (Disc 1) [2001].BIN");
  std::ofstream(dir + "/sheet.bin", std::ios::binary) << std::string(2352 * 300, '\0');
  std::ifstream in(cue, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const auto file = text.find("FILE");
  const auto end = text.find('\n', file);
  text.replace(file, end - file, "FILE \"my album (disc 1) [2001].bin\" BINARY");
  std::ofstream(cue, std::ios::binary | std::ios::trunc) << text;

  OpenManual(cue);
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  auto out = Output(0);
  ASSERT_TRUE(out);
  ASSERT_TRUE(WaitForWritten(*out, 4410));
  const std::lock_guard lock(out->mutex);
  EXPECT_NEAR(ToneFrequency(out->received.data(), 4410), 441, 20) << "the named file plays";
}

// Stand-ins for the image probe: a damaged image makes libcdio's readers crash, abort, hang or,
// in a build with sanitizers, end at fault; whatever the probe does costs only its process.
TEST_F(RealDriveTest, AnImageWhoseProbeCrashesOrHangsIsDamagedAndThePlayerGoesOn) {
  const std::string cue = Write(ThreeTones());
  const std::string probe = dir_.path().toStdString() + "/probe";
  struct Case {
    std::string does;
    std::string says;
  };
  const Case cases[] = {
      {"kill -SEGV $$", "повреждён"},
      {"kill -ABRT $$", "повреждён"},
      {"echo half a reason; exit 1", "повреждён"},
      {"exec sleep 600", "не закончилось"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(test::WriteFileBytes(probe, "#!/bin/sh\n" + c.does + "\n"));
    std::filesystem::permissions(probe, std::filesystem::perms::owner_all);
    SetImageProbeProgramForTests(probe);
    std::string error;
    EXPECT_EQ(OpenImageMedium(cue, error), nullptr) << c.does;
    EXPECT_NE(error.find(cue), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.does << ": " << error;
  }
  SetImageProbeProgramForTests({});
  std::string error;
  EXPECT_NE(OpenImageMedium(cue, error), nullptr) << error;
}

// The probe gets the user's file name as its one argument, never through a shell, and of the
// player's environment only what it needs.
TEST_F(RealDriveTest, TheProbeGetsTheFileNameAsItsArgumentAndAMinimalEnvironment) {
  const std::string dir = dir_.path().toStdString();
  const std::string cue = Write(ThreeTones(), "it's $(touch pwned) & `x`; y");
  const std::string probe = dir + "/probe";
  ASSERT_TRUE(
      test::WriteFileBytes(probe, "#!/bin/sh\nprintf '%s|' \"$#\" \"$1\"; env | sort; exit " +
                                      std::to_string(kProbeRefused) + "\n"));
  std::filesystem::permissions(probe, std::filesystem::perms::owner_all);
  setenv("SORVO_NOT_FOR_THE_PROBE", "secret", 1);
  setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
  SetImageProbeProgramForTests(probe);
  std::string said;
  EXPECT_EQ(OpenImageMedium(cue, said), nullptr);
  SetImageProbeProgramForTests({});
  unsetenv("SORVO_NOT_FOR_THE_PROBE");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(said.rfind("1|" + cue + "|", 0), 0u) << said;
  EXPECT_FALSE(std::filesystem::exists(dir + "/pwned"));
  EXPECT_EQ(said.find("SORVO_NOT_FOR_THE_PROBE"), std::string::npos) << said;
  EXPECT_EQ(said.find("QT_QPA_PLATFORM="), std::string::npos) << said;
  EXPECT_NE(said.find("XDG_CACHE_HOME=" + dir + "/cache\n"), std::string::npos) << said;

  // The real probe opens it.
  std::string error;
  const diag::Capture notes;
  EXPECT_NE(OpenImageMedium(cue, error), nullptr) << error;
  EXPECT_TRUE(notes.Entries().empty()) << notes.Entries().front().text;
}

// The probe beside the program says why an image cannot serve; when it cannot be started at all
// the image is read in the player's own process, as it was before there was a probe, with a note.
TEST_F(RealDriveTest, TheProbeSaysWhyAndAMissingProbeLeavesTheImageToThePlayer) {
  const std::string dir = dir_.path().toStdString();
  const std::string good = Write(ThreeTones());
  const std::string absent = dir + "/absent.cue";
  QProcess run;
  run.start(QString::fromStdString(ImageProbeProgram()), {QString::fromStdString(absent)});
  ASSERT_TRUE(run.waitForFinished(10000)) << ImageProbeProgram();
  EXPECT_EQ(kProbeRefused, run.exitCode());
  EXPECT_NE(run.readAllStandardOutput().toStdString().find(absent), std::string::npos);
  run.start(QString::fromStdString(ImageProbeProgram()), {QString::fromStdString(good)});
  ASSERT_TRUE(run.waitForFinished(10000));
  EXPECT_EQ(0, run.exitCode());
  EXPECT_TRUE(run.readAllStandardOutput().isEmpty());

  const std::string failing = dir + "/cannot-run";
  ASSERT_TRUE(test::WriteFileBytes(failing, "#!/bin/sh\nexit 127\n"));
  std::filesystem::permissions(failing, std::filesystem::perms::owner_all);
  for (const std::string& probe : {dir + "/no-probe", failing}) {
    SetImageProbeProgramForTests(probe);
    const diag::Capture notes;
    std::string error;
    EXPECT_NE(OpenImageMedium(good, error), nullptr) << error;
    EXPECT_EQ(OpenImageMedium(absent, error), nullptr);
    EXPECT_NE(error.find(absent), std::string::npos) << error;
    ASSERT_EQ(2u, notes.Entries().size()) << probe;
    EXPECT_NE(notes.Entries().front().text.find(probe), std::string::npos)
        << notes.Entries().front().text;
    EXPECT_NE(notes.Entries().front().text.find("read without it"), std::string::npos);
  }
  SetImageProbeProgramForTests({});
}

// Through ALSA: the file plugin writes everything it is given and plays at once, so a whole
// disc goes through in a moment and the drive stops at its end by itself.
class AlsaPlayTest : public RealDriveTest {
 protected:
  void SetUp() override {
    output_ = dir_.path().toStdString() + "/out.raw";
    setenv("SORVOCDPLAYER_ALSA_DEVICE", ("file:FILE=" + output_ + ",FORMAT=raw").c_str(), 1);
  }

  std::vector<std::int16_t> Played() {
    std::ifstream in(output_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  std::string output_;
};

TEST_F(AlsaPlayTest, PlaysOnThroughEveryTrackAndStopsAtTheEndOfTheDisc) {
  std::string error;
  Open(OpenImageDrive(
      Write({{{75, 441}, {75, 882, false, 38}, {75, 0, true}, {150, 1764}}, "", false}), error));
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  ASSERT_TRUE(WaitUntil([&] { return Status(MCI_STATUS_MODE) == MCI_MODE_STOP; }));
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2000u + Status(MCI_STATUS_LENGTH));
  EXPECT_EQ(Status(MCI_STATUS_CURRENT_TRACK), 4u);

  const std::vector<std::int16_t> samples = Played();
  const std::size_t sector = 588;
  ASSERT_EQ(samples.size() / 2, (75 + 38 + 75 + 75 + 150) * sector);
  const auto toneAt = [&](std::size_t firstSector, std::size_t sectors) {
    return ToneFrequency(samples.data() + firstSector * sector * 2, sectors * sector);
  };
  EXPECT_NEAR(toneAt(0, 75), 441, 10);
  EXPECT_EQ(toneAt(75, 38), 0);  // the gap
  EXPECT_NEAR(toneAt(113, 75), 882, 10);
  EXPECT_EQ(toneAt(188, 75), 0);  // the data track is silent
  EXPECT_NEAR(toneAt(263, 150), 1764, 10);

  // At the end of the disc there is nothing left to play.
  EXPECT_NE(Send(MCI_PLAY), 0u);
}

TEST_F(AlsaPlayTest, PlayFromASeekStartsWithThatTrack) {
  std::string error;
  Open(OpenImageDrive(Write(ThreeTones()), error));
  ASSERT_EQ(SeekTo(Status(MCI_STATUS_POSITION, 3)), 0u);
  EXPECT_EQ(Status(MCI_STATUS_CURRENT_TRACK), 3u);
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  ASSERT_TRUE(WaitUntil([&] { return Status(MCI_STATUS_MODE) == MCI_MODE_STOP; }));
  const std::vector<std::int16_t> samples = Played();
  ASSERT_EQ(samples.size() / 2, 150u * 588u);
  EXPECT_NEAR(ToneFrequency(samples.data(), samples.size() / 2), 1764, 10);
}

TEST_F(AlsaPlayTest, TheOutputKeptFromTheLastPlayPlaysAgain) {
  std::string error;
  Open(OpenImageDrive(Write(ThreeTones()), error));
  const std::uint32_t track3 = Status(MCI_STATUS_POSITION, 3);
  for (int play = 0; play < 2; ++play) {
    ASSERT_EQ(SeekTo(track3), 0u);
    ASSERT_EQ(Send(MCI_PLAY), 0u);
    ASSERT_TRUE(WaitUntil([&] { return Status(MCI_STATUS_MODE) == MCI_MODE_STOP; }));
    EXPECT_EQ(Status(MCI_STATUS_POSITION), 2000u + Status(MCI_STATUS_LENGTH));
  }
  // One output, restarted: the file has the third track twice.
  const std::vector<std::int16_t> samples = Played();
  ASSERT_EQ(samples.size() / 2, 2u * 150u * 588u);
  EXPECT_NEAR(ToneFrequency(samples.data(), 150 * 588), 1764, 10);
  EXPECT_EQ(samples[150 * 588 * 2 + 2], ToneSample(1764, 1));
}

TEST_F(AlsaPlayTest, APlayWithoutSoundOutputFailsWithATextSayingSo) {
  setenv("SORVOCDPLAYER_ALSA_DEVICE", "no_such_sound_device_anywhere", 1);
  std::string error;
  Open(OpenImageDrive(Write(ThreeTones()), error));
  const MCIERROR result = Send(MCI_PLAY);
  EXPECT_EQ(result, MCIERR_AUDIO_OUTPUT);
  std::string text;
  EXPECT_TRUE(mciGetErrorString(result, text));
  EXPECT_NE(text.find("звуков"), std::string::npos) << text;
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2000u);
}

// Through the sound server's own stream, the output a desktop plays through: tracks follow each
// other in one stream without a gap, the position is the one heard, and the play ends by itself.
class PulsePlayTest : public RealDriveTest {
 protected:
  void SetUp() override { ASSERT_TRUE(pulse_.Error().isEmpty()) << pulse_.Error().toStdString(); }

  test::PrivatePulse pulse_;
};

// One disc with all of it, heard at the private server's monitor: 3 s of audio hidden before
// track 1, a plain track, a marked track stepping through tones from 20 Hz to 20 kHz, and a
// track with a 2 s pregap of sound and three index marks, then a silent one. The server hands back
// its stream through its own resampling, so the samples are compared with the disc's as tones and
// lengths (the bit-exact comparison lives in the tests of the play before the output): a play from
// the hidden audio's start gives each piece in order, none shortened, the marked track's tones
// within 0.1 dB of the curve, and a play from a mark gives the rest of the track from the mark.
TEST_F(PulsePlayTest, EveryPieceOfTheDiscIsHeardInOrderTheMarkedTrackDeemphasised) {
  const std::vector<double> steps = {20, 50, 100, 500, 1000, 3000, 6000, 10000, 15000, 20000};
  const TestImage image{{{75, 441, false, 225, 0, false, {}, 3000},
                         {300, 0, false, 0, 0, true, {}, 0, steps},
                         {75, 882, false, 150, 0, false, {20, 40, 60}, 1500},
                         // A silent end: the server may drop the last milliseconds of a play
                         // that runs out at the end of the disc.
                         {75, 0}},
                        "",
                        false};
  // The heard samples from the first frame that is not silence to the last one.
  const auto heardPart = [](const test::MonitorRecording& monitor) {
    std::vector<std::int16_t> heard;
    for (const auto& piece : monitor.Pieces()) {
      heard.insert(heard.end(), piece.samples.begin(), piece.samples.end());
    }
    const auto loud = [](std::int16_t s) { return std::abs(int{s}) > 64; };
    const auto first = std::find_if(heard.begin(), heard.end(), loud);
    const auto last = std::find_if(heard.rbegin(), heard.rend(), loud).base();
    if (first >= last) return std::vector<std::int16_t>{};
    return std::vector<std::int16_t>(heard.begin() + (first - heard.begin()) / 2 * 2,
                                     heard.begin() + (last - heard.begin() + 1) / 2 * 2);
  };

  std::string error;
  Open(OpenImageDrive(Write(image), error));
  ASSERT_EQ(Status(MCI_SORVO_STATUS_PREGAP_POSITION, 1), 2000u);
  {
    const test::MonitorRecording monitor;
    ASSERT_EQ(SeekTo(2000), 0u);
    ASSERT_EQ(Send(MCI_PLAY), 0u);
    ASSERT_TRUE(WaitUntil([&] { return Status(MCI_STATUS_MODE) == MCI_MODE_STOP; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::int16_t> heard = heardPart(monitor);
    const std::int64_t total = (225 + 75 + 300 + 150 + 75) * 588;
    const std::int64_t lost = total - static_cast<std::int64_t>(heard.size() / 2);
    std::cout << "at the monitor, frames of the disc not heard: " << lost << "\n";
    // The server's own scheduling under load costs a few milliseconds now and then; a sector
    // or a piece lost or added would show.
    EXPECT_LT(std::abs(lost), 588) << "a sector or a piece lost or added";
    ASSERT_GE(heard.size() / 2, static_cast<std::size_t>(total - 588));
    // Each piece's tone where the disc has it, away from its edges.
    struct Piece {
      std::int64_t from, frames;
      double hz;
    };
    for (const Piece p : {Piece{0, 225 * 588, 3000}, Piece{225 * 588, 75 * 588, 441},
                          Piece{600 * 588, 150 * 588, 1500}, Piece{750 * 588, 75 * 588, 882}}) {
      EXPECT_NEAR(ToneFrequency(heard.data() + (p.from + 2000) * 2,
                                static_cast<std::size_t>(p.frames - 4000)),
                  p.hz, p.hz * 0.01)
          << "the piece at frame " << p.from;
    }
    const std::int64_t markedAt = 300 * 588;
    const std::int64_t part = 300 * 588 / static_cast<std::int64_t>(steps.size());
    double worst = 0;
    for (std::size_t step = 0; step < steps.size(); ++step) {
      // 0.2 s in the middle of each step: whole periods of every tone.
      const std::int64_t from = markedAt + static_cast<std::int64_t>(step) * part + part / 2 - 4410;
      const double deviation =
          test::DeemphasisDeviation(image.tracks[1], from - markedAt, heard, from, steps[step]);
      EXPECT_LT(std::abs(deviation), 0.1) << steps[step] << " Hz";
      worst = std::max(worst, std::abs(deviation));
    }
    std::cout << "at the monitor, largest deviation from the curve: " << worst << " dB\n";
  }

  // A play from the second index mark of track 3 plays the rest of the track from it.
  {
    const std::uint32_t mark = Status(MCI_SORVO_STATUS_INDEX_POSITION, 3 | (3 << 8));
    EXPECT_EQ(mark, SectorToMs(150 + 225 + 75 + 300 + 150 + 40));
    const test::MonitorRecording monitor;
    ASSERT_EQ(SeekTo(mark), 0u);
    ASSERT_EQ(Send(MCI_PLAY), 0u);
    ASSERT_TRUE(WaitUntil([&] { return Status(MCI_STATUS_MODE) == MCI_MODE_STOP; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::int16_t> heard = heardPart(monitor);
    const std::int64_t error = static_cast<std::int64_t>(heard.size() / 2) - (75 - 40) * 588;
    std::cout << "at the monitor, the jump to the mark missed it by " << error << " frames\n";
    EXPECT_LT(std::abs(error), 588) << "more than 1/75 s from the mark";
    EXPECT_NEAR(ToneFrequency(heard.data(), heard.size() / 2), 882, 9);
  }
}

TEST_F(PulsePlayTest, TracksFollowInOneStreamAndThePlayEndsAtTheEndOfTheDisc) {
  const test::MonitorRecording monitor;
  std::string error;
  Open(OpenImageDrive(Write({{{38, 441}, {38, 1764}}, "", false}), error));
  ASSERT_EQ(Send(MCI_PLAY), 0u);
  // Half a second in, the position is what was heard, not what was handed to the server.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_LT(Status(MCI_STATUS_POSITION), 2000u + 700u);
  EXPECT_TRUE(pulse_.Pactl({"list", "sink-inputs"}).contains("Corked: no"));
  ASSERT_TRUE(WaitUntil([&] { return Status(MCI_STATUS_MODE) == MCI_MODE_STOP; }));
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 2000u + Status(MCI_STATUS_LENGTH));
  EXPECT_TRUE(pulse_.Pactl({"list", "sink-inputs"}).contains("Corked: yes"));

  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::vector<std::int16_t> heard;
  for (const auto& piece : monitor.Pieces()) {
    heard.insert(heard.end(), piece.samples.begin(), piece.samples.end());
  }
  const auto first = std::find_if(heard.begin(), heard.end(),
                                  [](std::int16_t s) { return std::abs(int{s}) > 1000; });
  ASSERT_NE(first, heard.end());
  const std::size_t start = static_cast<std::size_t>(first - heard.begin()) / 2 * 2;
  const std::size_t track = 38 * 588;
  ASSERT_GE(heard.size(), start + 4 * track);
  EXPECT_NEAR(ToneFrequency(heard.data() + start + 2 * 588, track - 2 * 588), 441, 10);
  EXPECT_NEAR(ToneFrequency(heard.data() + start + 2 * (track + 588), track - 2 * 588), 1764, 10);
  // No silence where the tracks meet.
  int quietest = 1 << 16;
  for (std::size_t i = start + 2 * (track - 588); i < start + 2 * (track + 588); i += 2 * 49) {
    int peak = 0;
    for (std::size_t j = i; j < i + 2 * 49; j += 2) peak = std::max(peak, std::abs(int{heard[j]}));
    quietest = std::min(quietest, peak);
  }
  EXPECT_GT(quietest, 1000);
}

}  // namespace
}  // namespace sorvo::drives

namespace sorvo::drives {
namespace {

using test::ReturnsWithin;

// The drive as the window uses it while the server is stopped (SIGSTOP, or hung): every request
// answers at once; a play that needs the server fails within a bounded wait and says so, and
// once the server answers again the drive plays again.
TEST_F(PulsePlayTest, TheDriveNeverWaitsForAStoppedServer) {
  const std::string disc = Write({{{750, 441}, {750, 882}}, "", false});
  const auto answers = [&](const char* what, const std::function<void()>& request) {
    const ReturnsWithin call(request);
    EXPECT_TRUE(call.Returned(std::chrono::seconds(10))) << what << " waited for the server";
    if (!call.Returned()) pulse_.Thaw();
  };
  const auto playing = [&] {
    return WaitUntil([&] { return pulse_.Pactl({"list", "sink-inputs"}).contains("Corked: no"); });
  };
  // The automatic choice of output, and the server's output alone.
  for (const bool serverOnly : {false, true}) {
    SCOPED_TRACE(serverOnly ? "SORVOCDPLAYER_OUTPUT=pulse" : "automatic");
    if (serverOnly) setenv("SORVOCDPLAYER_OUTPUT", "pulse", 1);
    std::string error;
    Open(OpenImageDrive(disc, error));
    ASSERT_EQ(Send(MCI_PLAY), 0u);
    ASSERT_TRUE(playing());
    pulse_.Freeze();
    MCIERROR stopped = 0, played = 0, paused = 0;
    answers("Stop", [&] { stopped = Send(MCI_STOP, MCI_WAIT); });
    answers("Play", [&] { played = Send(MCI_PLAY); });
    EXPECT_EQ(stopped, 0u);
    EXPECT_EQ(played, 0u);
    // The play cannot start on a server that does not answer: it ends, and tells why once.
    MCIERROR playError = 0;
    answers("The play's end", [&] {
      WaitUntil([&] { return (playError = Status(MCI_SORVO_STATUS_PLAY_ERROR)) != 0; });
    });
    EXPECT_EQ(playError, MCIERR_AUDIO_OUTPUT);
    EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_STOP);
    answers("Pause", [&] { paused = Send(MCI_PAUSE); });
    EXPECT_EQ(paused, 0u);

    pulse_.Thaw();
    ASSERT_EQ(Send(MCI_PLAY), 0u);
    EXPECT_TRUE(playing()) << "the drive plays again once the server answers";
    EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_PLAY);
    ASSERT_EQ(Send(MCI_STOP, MCI_WAIT), 0u);
    mciSendCommand(device_, MCI_CLOSE, MCI_WAIT);
    device_ = 0;
  }
  unsetenv("SORVOCDPLAYER_OUTPUT");
}

TEST_F(PulsePlayTest, TheImageDrivesShareOneStreamOnTheServer) {
  std::string error;
  DriveTable::Instance().Clear();
  DriveTable::Instance().Install('R', OpenImageDrive(Write(ThreeTones(), "r"), error));
  DriveTable::Instance().Install('S', OpenImageDrive(Write(ThreeTones(), "s"), error));
  std::vector<MCIDEVICEID> devices;
  for (const char* element : {"R:", "S:"}) {
    MCI_OPEN_PARMS open;
    open.lpstrDeviceType = "CDAudio";
    open.lpstrElementName = element;
    ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, &open), 0u);
    devices.push_back(open.wDeviceID);
    MCI_STATUS_PARMS present;
    present.dwItem = MCI_STATUS_MEDIA_PRESENT;
    ASSERT_EQ(mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &present), 0u);
    ASSERT_EQ(present.dwReturn, 1u);
  }
  const auto streams = [&] {
    return pulse_.Pactl({"list", "short", "sink-inputs"}).split('\n', Qt::SkipEmptyParts).size();
  };
  ASSERT_TRUE(WaitUntil([&] { return streams() == 1; }));
  // Each drive plays through it in turn.
  for (const MCIDEVICEID device : devices) {
    ASSERT_EQ(mciSendCommand(device, MCI_PLAY, 0), 0u);
    EXPECT_TRUE(WaitUntil([&] {
      return pulse_.Pactl({"list", "sink-inputs"}).contains("Corked: no");
    }));
    ASSERT_EQ(mciSendCommand(device, MCI_STOP, MCI_WAIT), 0u);
    EXPECT_EQ(streams(), 1);
  }
  for (const MCIDEVICEID device : devices) mciSendCommand(device, MCI_CLOSE, MCI_WAIT);
}

}  // namespace
}  // namespace sorvo::drives
