// The entry of the sound server's output module, which the player loads at its first play.
#include "audio/pulse/pulsesink.h"

extern "C" __attribute__((visibility("default"))) sorvo::audio::AudioSink* sorvo_pulse_sink_open(
    const sorvo::audio::PulseSinkOptions* options, std::string* error) {
  return sorvo::audio::PulseSink::Open(*options, *error).release();
}
