#pragma once
// Runs a call on a thread of its own, so that a test can tell whether it returned while something
// it must not wait for (a stopped sound server) still holds out. A call still running is joined
// when the object goes: the test first ends what holds it.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace sorvo::test {

class ReturnsWithin {
 public:
  explicit ReturnsWithin(std::function<void()> call)
      : thread_([this, call = std::move(call)] {
          call();
          done_ = true;
        }) {}
  ~ReturnsWithin() { thread_.join(); }
  ReturnsWithin(const ReturnsWithin&) = delete;
  ReturnsWithin& operator=(const ReturnsWithin&) = delete;

  // Whether the call has returned, waiting up to `limit` for it.
  bool Returned(std::chrono::milliseconds limit = std::chrono::milliseconds(0)) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done_ && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done_;
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace sorvo::test
