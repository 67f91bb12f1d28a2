/*
 * Hands each note to the installed sink or, without one, writes it as a line to standard error.
 * The whole process shares one sink behind one mutex. Capture swaps in a sink of its own and puts
 * the former one back when it ends.
 */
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

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::Note:
      return "note";
    case Severity::Warning:
      return "warning";
    case Severity::Error:
      return "error";
  }
  return "note";
}

std::string_view LayerName(Layer layer) {
  switch (layer) {
    case Layer::App:
      return "app";
    case Layer::Handover:
      return "handover";
    case Layer::Platform:
      return "platform";
    case Layer::Audio:
      return "audio";
    case Layer::Drives:
      return "drives";
    case Layer::Device:
      return "device";
    case Layer::Disc:
      return "disc";
    case Layer::Lookup:
      return "lookup";
    case Layer::Controls:
      return "controls";
    case Layer::Help:
      return "help";
    case Layer::Shell:
      return "shell";
    case Layer::Ui:
      return "ui";
    case Layer::Player:
      return "player";
    case Layer::Mpris:
      return "mpris";
  }
  return "app";
}

void Report(Severity severity, Layer layer, std::string_view text) {
  Sink sink;
  {
    const std::lock_guard lock(SinkMutex());
    // The copy is called after the lock is released, so a sink may itself call Report or SetSink
    // without a deadlock. A replaced sink can therefore still be running when SetSink returns.
    sink = CurrentSink();
  }
  if (sink) {
    sink(severity, layer, text);
    return;
  }
  // One write per note, so that notes of several threads do not interleave.
  std::string line = "sorvocdplayer: ";
  line += SeverityName(severity);
  line += ": ";
  line += LayerName(layer);
  line += ": ";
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
  // The sink shares ownership of the state instead of pointing to the Capture, so a call still
  // under way in another thread stays valid after the Capture is gone.
  previous_ = SetSink([state = state_](Severity severity, Layer layer, std::string_view text) {
    const std::lock_guard lock(state->mutex);
    state->entries.push_back({severity, layer, std::string(text)});
  });
}

Capture::~Capture() {
  // Captures must end in reverse order of creation; otherwise the inner one puts the sink of an
  // outer one that has already ended back in place.
  SetSink(std::move(previous_));
}

std::vector<Capture::Entry> Capture::Entries() const {
  const std::lock_guard lock(state_->mutex);
  return state_->entries;
}

}  // namespace sorvo::diag
