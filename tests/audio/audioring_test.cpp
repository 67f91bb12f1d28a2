// The ring between a play's reader and its output: frames come out in order, in whole requests,
// across the ring's wrap, and a cancel frees whoever waits.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "audio/audioring.h"

namespace sorvo::audio {
namespace {

// Frame i holds i on the left and -i on the right.
std::vector<std::int16_t> Frames(std::size_t first, std::size_t count) {
  std::vector<std::int16_t> samples;
  for (std::size_t i = first; i < first + count; ++i) {
    samples.push_back(static_cast<std::int16_t>(i));
    samples.push_back(static_cast<std::int16_t>(-static_cast<int>(i % 30000)));
  }
  return samples;
}

TEST(AudioRingTest, SmallPushesComeOutInWholeRequestsAndInOrder) {
  struct Case {
    std::size_t capacity, pushSize, request, total;
  };
  for (const Case c :
       {Case{3000, 100, 1024, 10000}, Case{3000, 777, 1024, 9000}, Case{1000, 4704, 600, 20000}}) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", pushes of " << c.pushSize
                                    << ", requests of " << c.request);
    AudioRing ring(c.capacity);
    std::thread pusher([&] {
      for (std::size_t first = 0; first < c.total; first += c.pushSize) {
        const auto frames = Frames(first, std::min(c.pushSize, c.total - first));
        ASSERT_TRUE(ring.Push(frames.data(), frames.size() / 2));
      }
      ring.Finish();
    });
    std::vector<std::int16_t> got;
    std::vector<std::size_t> sizes;
    std::vector<std::int16_t> buffer(c.request * 2);
    while (const std::size_t n = ring.Pop(buffer.data(), c.request)) {
      sizes.push_back(n);
      got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n * 2));
    }
    pusher.join();
    EXPECT_EQ(got, Frames(0, c.total));
    // Every request is served whole; only the end of the stream comes short.
    ASSERT_FALSE(sizes.empty());
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], c.request) << i;
    EXPECT_EQ(sizes.back(), c.total % c.request == 0 ? c.request : c.total % c.request);
  }
}

TEST(AudioRingTest, ARequestLargerThanTheRingIsServedWithAFullRing) {
  AudioRing ring(3000);
  std::thread pusher([&] {
    const auto frames = Frames(0, 5000);
    ring.Push(frames.data(), 5000);
  });
  std::vector<std::int16_t> buffer(4000 * 2);
  EXPECT_EQ(ring.Pop(buffer.data(), 4000), 3000u);
  EXPECT_EQ(std::vector<std::int16_t>(buffer.begin(), buffer.begin() + 6000), Frames(0, 3000));
  ring.Cancel();
  pusher.join();
}

TEST(AudioRingTest, CancelFreesAWaitingPushAndPopAndEndsTheStream) {
  AudioRing full(100);
  const auto frames = Frames(0, 300);
  bool pushed = true;
  std::thread pusher([&] { pushed = full.Push(frames.data(), 300); });
  AudioRing empty(100);
  std::size_t popped = 1;
  std::vector<std::int16_t> buffer(200);
  std::thread popper([&] { popped = empty.Pop(buffer.data(), 50); });
  full.Cancel();
  empty.Cancel();
  pusher.join();
  popper.join();
  EXPECT_FALSE(pushed);
  EXPECT_EQ(popped, 0u);
  EXPECT_FALSE(full.Push(frames.data(), 1));
  EXPECT_EQ(full.Pop(buffer.data(), 1), 0u);  // what was in the ring is gone with the stream
}

TEST(AudioRingTest, AfterTheFinishTheRestComesOutThenNothing) {
  AudioRing ring(1000);
  const auto frames = Frames(0, 250);
  ASSERT_TRUE(ring.Push(frames.data(), 250));
  ring.Finish();
  std::vector<std::int16_t> buffer(2000);
  EXPECT_EQ(ring.Pop(buffer.data(), 1000), 250u);
  EXPECT_EQ(std::vector<std::int16_t>(buffer.begin(), buffer.begin() + 500), frames);
  EXPECT_EQ(ring.Pop(buffer.data(), 1000), 0u);
}

TEST(AudioRingTest, TakeReadyCopiesWhatIsThereWithoutWaitingAndMakesRoomForThePusher) {
  AudioRing ring(1000);
  std::vector<std::int16_t> got(2 * 1500);
  EXPECT_EQ(ring.TakeReady(got.data(), 10), 0u);  // empty: nothing, and no wait
  const auto first = Frames(0, 1000);
  ASSERT_TRUE(ring.Push(first.data(), 1000));
  std::thread pusher([&] {
    // Waits on the full ring until a taker makes room.
    const auto more = Frames(1000, 500);
    ASSERT_TRUE(ring.Push(more.data(), 500));
    ring.Finish();
  });
  std::size_t taken = ring.TakeReady(got.data(), 600);
  EXPECT_EQ(taken, 600u);
  while (taken < 1500) {
    const std::size_t n = ring.Pop(got.data() + taken * 2, 1500 - taken);
    ASSERT_GT(n, 0u);
    taken += n;
  }
  pusher.join();
  EXPECT_EQ(got, Frames(0, 1500));
  EXPECT_EQ(ring.TakeReady(got.data(), 10), 0u);
}

}  // namespace
}  // namespace sorvo::audio
