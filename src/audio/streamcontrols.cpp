#include "audio/streamcontrols.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace sorvo::audio {
namespace {

struct Controls {
  // Held while calling into an output; an output's own thread never takes it.
  std::mutex mutex;
  std::vector<AudioSink*> sinks;  // oldest first
  std::string mediaName;
  // Stays empty until an output has accepted a volume.
  std::optional<double> volume;
  // Apart, because an output's thread takes it to tell of a change.
  std::mutex listenerMutex;
  std::function<void()> listener;
};

// Never destroyed: outputs close as their owners go, and the drives that own them are static
// objects of their own, destroyed at exit in an order nothing here decides. A static Controls
// made at the first output's opening would be gone before such an output leaves it.
Controls& Shared() {
  static Controls* const controls = new Controls;
  return *controls;
}

// An opened output that takes part while it lives; everything else goes straight through.
class JoinedSink final : public AudioSink {
 public:
  explicit JoinedSink(std::unique_ptr<AudioSink> sink) : sink_(std::move(sink)) {
    Controls& controls = Shared();
    const std::lock_guard lock(controls.mutex);
    if (!controls.mediaName.empty()) sink_->SetMediaName(controls.mediaName);
    controls.sinks.push_back(sink_.get());
  }
  // The entry goes under the lock before sink_ is destroyed, which happens after this body, so a
  // loop over the list can't reach a dead output.
  ~JoinedSink() override {
    Controls& controls = Shared();
    const std::lock_guard lock(controls.mutex);
    std::erase(controls.sinks, sink_.get());
  }
  JoinedSink(const JoinedSink&) = delete;
  JoinedSink& operator=(const JoinedSink&) = delete;

  long PeriodFrames() const override { return sink_->PeriodFrames(); }
  long Write(const std::int16_t* samples, long frames) override {
    return sink_->Write(samples, frames);
  }
  bool WaitPlayedOut() override { return sink_->WaitPlayedOut(); }
  bool Feed(const FrameSource& source) override { return sink_->Feed(source); }
  std::int64_t Played() override { return sink_->Played(); }
  void Interrupt() override { sink_->Interrupt(); }
  bool Restart() override { return sink_->Restart(); }
  std::string Failure() override { return sink_->Failure(); }
  void SetMediaName(const std::string& name) override { sink_->SetMediaName(name); }
  std::optional<double> Volume() override { return sink_->Volume(); }
  bool SetVolume(double volume) override { return sink_->SetVolume(volume); }

 private:
  const std::unique_ptr<AudioSink> sink_;
};

}  // namespace

void SetStreamMediaName(const std::string& name) {
  Controls& controls = Shared();
  const std::lock_guard lock(controls.mutex);
  if (controls.mediaName == name) return;
  controls.mediaName = name;
  for (AudioSink* sink : controls.sinks) sink->SetMediaName(name);
}

std::string StreamMediaName() {
  Controls& controls = Shared();
  const std::lock_guard lock(controls.mutex);
  return controls.mediaName;
}

std::optional<double> StreamVolume() {
  Controls& controls = Shared();
  const std::lock_guard lock(controls.mutex);
  // The newest output is the one that plays or will.
  for (auto it = controls.sinks.rbegin(); it != controls.sinks.rend(); ++it) {
    // Outputs without a volume are skipped, so an older one may answer.
    if (const auto volume = (*it)->Volume()) return volume;
  }
  return std::nullopt;
}

bool SetStreamVolume(double volume) {
  Controls& controls = Shared();
  const std::lock_guard lock(controls.mutex);
  // A request for 2.0 becomes 1.5, and that is what is sent and remembered.
  volume = std::clamp(volume, 0.0, 1.5);
  bool set = false;
  // SetVolume stands left of the || so that it runs for every output even after one has succeeded.
  for (AudioSink* sink : controls.sinks) set = sink->SetVolume(volume) || set;
  if (set) controls.volume = volume;
  return set;
}

std::optional<double> RequestedStreamVolume() {
  Controls& controls = Shared();
  const std::lock_guard lock(controls.mutex);
  return controls.volume;
}

void SetStreamVolumeListener(std::function<void()> listener) {
  Controls& controls = Shared();
  const std::lock_guard lock(controls.listenerMutex);
  controls.listener = std::move(listener);
}

void NotifyStreamVolumeChanged() {
  Controls& controls = Shared();
  // Held during the call, so replacing the listener waits for a running one; a listener that sets
  // a new one from here would deadlock.
  const std::lock_guard lock(controls.listenerMutex);
  if (controls.listener) controls.listener();
}

std::unique_ptr<AudioSink> JoinStreamControls(std::unique_ptr<AudioSink> sink) {
  if (!sink) return sink;
  return std::make_unique<JoinedSink>(std::move(sink));
}

}  // namespace sorvo::audio
