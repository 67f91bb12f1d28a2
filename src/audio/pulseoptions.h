#pragma once
// What the sound server's output (a module of its own, see audio/pulse/) is opened with, and the
// entry the module exports.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "audio/audiosink.h"

namespace sorvo::audio {

struct PulseSinkOptions {
  std::string applicationName;
  std::string iconName;
  std::string mediaName;
  // The stream's volume at its start (1.0 full); none: the server's choice for the program.
  std::optional<double> volume;
  // A stream corked this long is closed.
  std::chrono::milliseconds releaseAfter{10000};
  // Called on the output's own thread when the server changes the stream's volume (a sound applet
  // did); it must not call back into the sink.
  std::function<void()> volumeChanged;
};

// The module's entry: opens a sink (owned by the caller) or gives the reason in `error`.
using PulseSinkOpen = AudioSink* (*)(const PulseSinkOptions* options, std::string* error);
inline constexpr char kPulseSinkOpenSymbol[] = "sorvo_pulse_sink_open";
inline constexpr char kPulseModuleName[] = "sorvocdplayer-pulse.so";

}  // namespace sorvo::audio
