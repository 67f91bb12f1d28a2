// The one channel for notes: standard error by default, a capture for tests, notes from many
// threads.
#include "diag/diagnostics.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace sorvo::diag {
namespace {

TEST(DiagnosticsTest, NotesGoToStandardErrorWithTheProgramsName) {
  testing::internal::CaptureStderr();
  Report(Severity::Warning, "entry \"X\" skipped: no drive letter");
  EXPECT_EQ("sorvocdplayer: entry \"X\" skipped: no drive letter\n",
            testing::internal::GetCapturedStderr());
}

TEST(DiagnosticsTest, ACaptureCollectsNotesWithTheirSeverityAndThenLetsGo) {
  {
    const Capture capture;
    testing::internal::CaptureStderr();
    Report(Severity::Error, "the sound device cannot be opened");
    Report(Severity::Note, "a note");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    const auto entries = capture.Entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(Severity::Error, entries[0].severity);
    EXPECT_EQ("the sound device cannot be opened", entries[0].text);
    EXPECT_EQ(Severity::Note, entries[1].severity);
  }
  testing::internal::CaptureStderr();
  Report(Severity::Note, "after");
  EXPECT_EQ("sorvocdplayer: after\n", testing::internal::GetCapturedStderr());
}

TEST(DiagnosticsTest, NotesOfManyThreadsAreAllKept) {
  const Capture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) Report(Severity::Note, "n");
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(400u, capture.Entries().size());
}

}  // namespace
}  // namespace sorvo::diag
