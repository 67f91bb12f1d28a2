#include "drives/readyoutput.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "audio/threadname.h"

namespace sorvo::drives {

// Shared with the thread of an open under way, which may outlive the ReadyOutput.
struct ReadyOutput::State {
  std::mutex mutex;
  std::condition_variable_any changed;
  std::unique_ptr<audio::AudioSink> ready;
  std::set<const void*> drives;  // the drives that hold a disc
  bool opening = false;
  bool discard = false;  // the open under way is no longer wanted
  bool failed = false;   // the last open failed: open none in the background
  std::string error;     // why it failed
};

ReadyOutput::ReadyOutput(audio::AudioSinkFactory factory)
    : factory_(std::move(factory)), state_(std::make_shared<State>()) {}

ReadyOutput::~ReadyOutput() {
  std::unique_ptr<audio::AudioSink> closing;
  std::unique_lock lock(state_->mutex);
  state_->discard = true;
  closing = std::move(state_->ready);
  // The factory may use what its owner destroys next: an open that ends soon is waited for.
  state_->changed.wait_for(lock, kAwaitWaits, [this] { return !state_->opening; });
}

std::shared_ptr<ReadyOutput> ReadyOutput::ForPlayer() {
  // Never destroyed, so that the end of the program never waits for an open under way; its
  // output is closed when the last drive that held a disc goes.
  static const auto* const output =
      new std::shared_ptr<ReadyOutput>(std::make_shared<ReadyOutput>(audio::DefaultSinks()));
  return *output;
}

void ReadyOutput::StartOpening() {
  state_->opening = true;
  state_->discard = false;
  // Detached, so that nobody waits for a sound system that does not answer; the state it
  // reports to lives as long as it needs.
  std::thread([state = state_, factory = factory_] {
    audio::NameThisThread("sorvo-opener");
    std::string error;
    std::unique_ptr<audio::AudioSink> sink = factory(error);
    std::unique_ptr<audio::AudioSink> unwanted;
    {
      const std::lock_guard lock(state->mutex);
      state->opening = false;
      state->failed = sink == nullptr;
      state->error = error;
      if (sink && !state->discard && !state->ready) {
        state->ready = std::move(sink);
      } else {
        unwanted = std::move(sink);
      }
    }
    state->changed.notify_all();
  }).detach();
}

void ReadyOutput::Prepare(const void* drive) {
  const std::lock_guard lock(state_->mutex);
  state_->drives.insert(drive);
  if (state_->ready || state_->opening || state_->failed) return;
  StartOpening();
}

void ReadyOutput::Release(const void* drive) {
  std::unique_ptr<audio::AudioSink> closing;
  const std::lock_guard lock(state_->mutex);
  state_->drives.erase(drive);
  if (!state_->drives.empty()) return;
  closing = std::move(state_->ready);
  if (state_->opening) state_->discard = true;
  state_->failed = false;
}

std::unique_ptr<audio::AudioSink> ReadyOutput::Take(std::string& error, bool& pending) {
  pending = false;
  std::unique_lock lock(state_->mutex);
  if (state_->ready) return std::move(state_->ready);
  // Opened anew rather than given up: either none was prepared, or that one failed, and a new
  // attempt gives the reason as it is now.
  if (!state_->opening) StartOpening();
  state_->changed.wait_for(lock, kTakeWaits, [this] { return !state_->opening; });
  if (state_->ready) return std::move(state_->ready);
  if (state_->opening) {
    // The play gets what this open brings, not a later Prepare().
    state_->discard = false;
    pending = true;
    return nullptr;
  }
  error = state_->error;
  return nullptr;
}

std::unique_ptr<audio::AudioSink> ReadyOutput::Await(const std::stop_token& stop,
                                                     std::string& error) {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait_for(lock, stop, kAwaitWaits,
                           [this] { return state_->ready != nullptr || !state_->opening; });
  if (state_->ready) return std::move(state_->ready);
  if (stop.stop_requested()) return nullptr;
  if (state_->opening) {
    error = "the sound output did not open within " + std::to_string(kAwaitWaits.count()) + " ms";
  } else {
    error = state_->error.empty() ? "the sound output was taken by another play" : state_->error;
  }
  return nullptr;
}

void ReadyOutput::GiveBack(std::unique_ptr<audio::AudioSink> sink) {
  if (!sink || !sink->Restart()) return;
  const std::lock_guard lock(state_->mutex);
  if (state_->ready) return;  // closed outside the lock, as `sink` goes
  state_->ready = std::move(sink);
}

}  // namespace sorvo::drives
