// The read path of the machine's CD drives (libcdio-paranoia), run on an image, which paranoia
// reads the way it reads a drive: sectors come back in order, after a jump, and in host order.
#include <gtest/gtest.h>

#include <cdio/cdio.h>

#include <vector>

#include "drives/cdiodisc.h"
#include "drives/paranoiasource.h"
#include "support/image_testdisc.h"
#include "support/tempdir.h"

namespace sorvo::drives {
namespace {

TEST(ParanoiaReaderTest, ReadsSectorsInOrderAndAfterAJump) {
  test::TempDir dir;
  const std::string cue =
      test::WriteTestImage(dir.path().toStdString(), {{{150, 441}, {150, 882}}, "", false});
  auto handle = std::make_shared<CdioHandle>(cdio_open_cue(cue.c_str()));
  ASSERT_TRUE(*handle);
  std::string error;
  auto reader = NewParanoiaReader(handle->get(), handle, cue, error);
  ASSERT_TRUE(reader) << error;

  std::vector<std::int16_t> samples(3 * kFramesPerSector * 2);
  const auto expectTone = [&](double hz, std::int64_t firstFrame, int sectors) {
    for (std::int64_t frame = 0; frame < sectors * kFramesPerSector; frame += 97) {
      ASSERT_EQ(samples[frame * 2], test::ToneSample(hz, firstFrame + frame)) << frame;
      ASSERT_EQ(samples[frame * 2 + 1], test::ToneSample(hz, firstFrame + frame)) << frame;
    }
  };
  // Track 1 starts at sector 150: read sectors 160-162, then 163-165 straight on.
  ASSERT_TRUE(reader->Read(160, 3, samples.data(), error)) << error;
  expectTone(441, 10 * kFramesPerSector, 3);
  ASSERT_TRUE(reader->Read(163, 3, samples.data(), error)) << error;
  expectTone(441, 13 * kFramesPerSector, 3);
  // Forward into track 2, and back to the start.
  ASSERT_TRUE(reader->Read(300 + 20, 2, samples.data(), error)) << error;
  expectTone(882, 20 * kFramesPerSector, 2);
  ASSERT_TRUE(reader->Read(150, 1, samples.data(), error)) << error;
  expectTone(441, 0, 1);
}

}  // namespace
}  // namespace sorvo::drives
