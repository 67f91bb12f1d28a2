#pragma once
// Sound output through an ALSA PCM (on a desktop the "default" PCM reaches PipeWire or
// PulseAudio). The PCM is opened non-blocking: the output thread waits in poll() together with
// an event that Interrupt() raises, so a stop never waits for the sound card. Sound goes out in
// whole periods: a write waits until the PCM has room for all it is given, so the output thread,
// the sound library and the sound server each wake once a period.
#include <alsa/asoundlib.h>
#include <poll.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audiosink.h"
#include "audio/wakeevent.h"

namespace sorvo::audio {

// The PCM name a play opens: SORVOCDPLAYER_ALSA_DEVICE, or "default".
std::string AlsaDeviceName();

// Keeps the ALSA library's error reports off standard error; the last one of the calling thread
// is kept for the message of a failed open. Safe to call any number of times.
void InstallAlsaErrorHandler();

class AlsaSink final : public AudioSink {
 public:
  // Opens the PCM for 44.1 kHz stereo 16-bit; null with a reason when that fails.
  static std::unique_ptr<AlsaSink> Open(const std::string& device, std::string& error);
  ~AlsaSink() override;
  AlsaSink(const AlsaSink&) = delete;
  AlsaSink& operator=(const AlsaSink&) = delete;

  long PeriodFrames() const override { return periodFrames_; }
  long Write(const std::int16_t* samples, long frames) override;
  bool WaitPlayedOut() override;
  std::int64_t Played() override;
  void Interrupt() override;
  bool Restart() override;

 private:
  // Closes a PCM with the library's own function.
  struct PcmClose {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
  };
  using Pcm = std::unique_ptr<snd_pcm_t, PcmClose>;

  AlsaSink(Pcm pcm, long periodFrames, long bufferFrames);
  // Brings the PCM back after an underrun or a suspend; false when it cannot go on.
  bool Recover(int error);
  // Sleeps until the PCM wants data, Interrupt() is called, or timeoutMs passes (-1: no limit).
  // True when the PCM said it wants data.
  bool Wait(int timeoutMs, bool forRoom);

  const Pcm pcm_;
  const WakeEvent wake_;  // raised by Interrupt()
  const long periodFrames_;
  const long bufferFrames_;
  std::vector<pollfd> pollFds_;  // the wake event, then the PCM's; only the output thread's
  bool pollFdsKnown_ = false;
  std::mutex mutex_;  // every snd_pcm call; never held while waiting
  std::atomic<bool> interrupted_{false};
  std::int64_t written_ = 0;
  std::int64_t played_ = 0;  // never goes back
};

}  // namespace sorvo::audio
