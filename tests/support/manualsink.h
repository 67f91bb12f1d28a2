#pragma once
// A sound output whose playing the test decides, for plays of the real drive.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/audiosink.h"

namespace sorvo::test {

// It takes up to `room` frames beyond those played and keeps everything it was given. A restartable
// one serves several plays; a restart forgets what the last play gave it.
struct ManualOutput {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::int16_t> received;
  std::int64_t played = 0;
  std::int64_t room = 44100;
  bool interrupted = false;
  bool restartable = false;
  int restarts = 0;
  bool closed = false;

  std::int64_t Written() const { return static_cast<std::int64_t>(received.size() / 2); }
};

class ManualSink final : public audio::AudioSink {
 public:
  explicit ManualSink(std::shared_ptr<ManualOutput> out) : out_(std::move(out)) {}
  ~ManualSink() override {
    const std::lock_guard lock(out_->mutex);
    out_->closed = true;
  }
  ManualSink(const ManualSink&) = delete;
  ManualSink& operator=(const ManualSink&) = delete;
  bool Restart() override {
    const std::lock_guard lock(out_->mutex);
    if (!out_->restartable) return false;
    out_->received.clear();
    out_->played = 0;
    out_->interrupted = false;
    ++out_->restarts;
    return true;
  }
  long Write(const std::int16_t* samples, long frames) override {
    std::unique_lock lock(out_->mutex);
    out_->changed.wait(
        lock, [&] { return out_->interrupted || out_->Written() - out_->played < out_->room; });
    if (out_->interrupted) return 0;
    const long n = static_cast<long>(
        std::min<std::int64_t>(frames, out_->room - (out_->Written() - out_->played)));
    out_->received.insert(out_->received.end(), samples, samples + n * 2);
    out_->changed.notify_all();
    return n;
  }
  bool WaitPlayedOut() override {
    std::unique_lock lock(out_->mutex);
    out_->changed.wait(lock, [&] { return out_->interrupted || out_->played >= out_->Written(); });
    return !out_->interrupted;
  }
  std::int64_t Played() override {
    const std::lock_guard lock(out_->mutex);
    return out_->played;
  }
  void Interrupt() override {
    const std::lock_guard lock(out_->mutex);
    out_->interrupted = true;
    out_->changed.notify_all();
  }

 private:
  std::shared_ptr<ManualOutput> out_;
};

}  // namespace sorvo::test
