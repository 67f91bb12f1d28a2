// The one channel for notes: standard error by default, a capture for tests, notes from many
// threads.
#include "diag/diagnostics.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace sorvo::diag {
namespace {

// Each case reports one note and compares the whole line, so the order of program name, severity,
// layer and text is fixed, as are the separators and the closing line break. Quotes inside the
// text pass through unescaped.
TEST(DiagnosticsTest, NotesGoToStandardErrorWithTheProgramsNameTheirSeverityAndLayer) {
  const struct {
    Severity severity;
    Layer layer;
    const char* line;
  } cases[] = {
      {Severity::Warning, Layer::Drives, "sorvocdplayer: warning: drives: entry \"X\" skipped\n"},
      {Severity::Error, Layer::Audio, "sorvocdplayer: error: audio: entry \"X\" skipped\n"},
      {Severity::Note, Layer::Player, "sorvocdplayer: note: player: entry \"X\" skipped\n"},
      {Severity::Warning, Layer::Mpris, "sorvocdplayer: warning: mpris: entry \"X\" skipped\n"},
  };
  for (const auto& c : cases) {
    // The redirection ends when the captured text is fetched, so each case needs its own pair of
    // calls.
    testing::internal::CaptureStderr();
    Report(c.severity, c.layer, "entry \"X\" skipped");
    EXPECT_EQ(c.line, testing::internal::GetCapturedStderr());
  }
}

TEST(DiagnosticsTest, ACaptureCollectsNotesWithTheirSeverityAndThenLetsGo) {
  {
    // Lives until the end of the inner block; after that, notes go to standard error again.
    const Capture capture;
    // Standard error is watched as well, to prove that captured notes are not printed too.
    testing::internal::CaptureStderr();
    Report(Severity::Error, Layer::Audio, "the sound device cannot be opened");
    Report(Severity::Note, Layer::Disc, "a note");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    const auto entries = capture.Entries();
    // Asserted, because the indexing below needs both entries.
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(Severity::Error, entries[0].severity);
    EXPECT_EQ(Layer::Audio, entries[0].layer);
    EXPECT_EQ("the sound device cannot be opened", entries[0].text);
    EXPECT_EQ(Severity::Note, entries[1].severity);
    EXPECT_EQ(Layer::Disc, entries[1].layer);
  }
  testing::internal::CaptureStderr();
  Report(Severity::Note, Layer::Platform, "after");
  EXPECT_EQ("sorvocdplayer: note: platform: after\n", testing::internal::GetCapturedStderr());
}

TEST(DiagnosticsTest, NotesOfManyThreadsAreAllKept) {
  const Capture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The threads know nothing of the capture, so it has to work for the whole process, not just
    // for the thread that created it.
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) Report(Severity::Note, Layer::Drives, "n");
    });
  }
  // Joining comes before the count: 4 threads with 100 notes each must give 400, none lost to a
  // concurrent insertion.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(400u, capture.Entries().size());
}

}  // namespace
}  // namespace sorvo::diag
