#include "diag/diagnostics.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace sorvo::diag {
namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

Sink& CurrentSink() {
  static Sink sink;
  return sink;
}

}  // namespace

void Report(Severity severity, std::string_view text) {
  Sink sink;
  {
    const std::lock_guard lock(SinkMutex());
    sink = CurrentSink();
  }
  if (sink) {
    sink(severity, text);
    return;
  }
  // One write per note, so that notes of several threads do not interleave.
  std::string line = "sorvocdplayer: ";
  line += text;
  line += '\n';
  std::cerr << line << std::flush;
}

Sink SetSink(Sink sink) {
  const std::lock_guard lock(SinkMutex());
  return std::exchange(CurrentSink(), std::move(sink));
}

struct Capture::State {
  mutable std::mutex mutex;
  std::vector<Entry> entries;
};

Capture::Capture() : state_(std::make_shared<State>()) {
  previous_ = SetSink([state = state_](Severity severity, std::string_view text) {
    const std::lock_guard lock(state->mutex);
    state->entries.push_back({severity, std::string(text)});
  });
}

Capture::~Capture() {
  SetSink(std::move(previous_));
}

std::vector<Capture::Entry> Capture::Entries() const {
  const std::lock_guard lock(state_->mutex);
  return state_->entries;
}

}  // namespace sorvo::diag
