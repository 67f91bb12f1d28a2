#pragma once
// Where a drive's digital audio goes: 44.1 kHz stereo 16-bit frames in host byte order.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sorvo::audio {

// One opened sound output, for one play or, where Restart allows, for every play of a disc.
// Write and WaitPlayedOut are called from the play's output thread; Played and Interrupt from
// any thread; Restart only while no play uses the output. Only opening an output, Write and
// WaitPlayedOut may wait for the sound system; every other call returns at once, so that the
// window's thread, which stops and restarts plays, never waits for a sound server.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // The frames the output takes at a time: writes of this size wake it least often.
  virtual long PeriodFrames() const { return 4096; }
  // Hands frames over, waiting while the output has no room. Returns the number of frames
  // taken (fewer than offered, possibly 0, after Interrupt), or -1 when the output failed.
  virtual long Write(const std::int16_t* samples, long frames) = 0;
  // Waits until every frame handed over has been heard; false when interrupted or failed.
  virtual bool WaitPlayedOut() = 0;

  // Copies up to `frames` frames that are there now into `samples`, without waiting; 0 when
  // there are none (yet, or any more).
  using FrameSource = std::function<std::size_t(std::int16_t* samples, std::size_t frames)>;
  // For an output whose sound system asks for data: takes frames from `source` itself whenever
  // the system asks, while the caller's thread sleeps, and returns once `source` had fewer
  // frames than were asked for (the caller then waits for more and writes them), after
  // Interrupt, or when the output failed (false). An output without such requests returns at
  // once, and the caller goes on writing.
  virtual bool Feed(const FrameSource& /*source*/) { return true; }
  // Frames heard so far: handed over and no longer waiting in the output.
  virtual std::int64_t Played() = 0;
  // Makes a waiting Write or WaitPlayedOut return at once, and every later one too.
  virtual void Interrupt() = 0;
  // Silences what is still queued and makes the output ready for a new play: Played() counts
  // from 0 again and Interrupt() is undone. False when this output cannot play again; it is then
  // closed and a new one opened.
  virtual bool Restart() { return false; }
  // Why the output failed, once Write or WaitPlayedOut said so; empty when it cannot tell.
  virtual std::string Failure() { return {}; }

  // What desktop sound applets show for the stream: the title of what plays. An output without
  // named streams ignores it. Any thread.
  virtual void SetMediaName(const std::string& /*name*/) {}
  // The stream's own volume, 1.0 at full; none when the output has no volume of its own, and
  // then SetVolume does nothing and says false. Any thread.
  virtual std::optional<double> Volume() { return std::nullopt; }
  virtual bool SetVolume(double /*volume*/) { return false; }
};

// Opens the output for a new play; null with a reason when it cannot be opened.
using AudioSinkFactory = std::function<std::unique_ptr<AudioSink>(std::string& error)>;

// The sound card through ALSA: the PCM named by SORVOCDPLAYER_ALSA_DEVICE, "default" when unset.
AudioSinkFactory AlsaSinks();

// The output a play opens by default: a stream of the sound server (PulseAudio, or PipeWire's
// PulseAudio service) when one answers, else ALSA; SORVOCDPLAYER_OUTPUT=pulse|alsa chooses, and
// SORVOCDPLAYER_ALSA_DEVICE alone chooses ALSA. The server's output lives in a module loaded at
// its first use from `pulseModuleFolder` (empty: the folder of the code that runs this).
AudioSinkFactory DefaultSinks(std::string pulseModuleFolder = {});

}  // namespace sorvo::audio
