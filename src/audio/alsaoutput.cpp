#include "audio/alsaoutput.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace sorvo::audio {
namespace {

constexpr unsigned kRate = 44100;
constexpr unsigned kChannels = 2;
// Enough to ride out a busy desktop; the reported position subtracts it, so it costs no accuracy,
// and stop and pause drop it, so they stay immediate. Its periods (a quarter each) are what one
// write hands over.
constexpr unsigned kLatencyUs = 500000;

thread_local std::string lastAlsaMessage;

void KeepAlsaMessage(const char* /*file*/, int /*line*/, const char* function, int error,
                     const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string message = text;
  if (error != 0) message += std::string(" (") + snd_strerror(error) + ")";
  if (function != nullptr && message.empty()) message = function;
  lastAlsaMessage = message;
}

}  // namespace

std::string AlsaDeviceName() {
  const char* name = std::getenv("SORVOCDPLAYER_ALSA_DEVICE");
  return name != nullptr && *name != '\0' ? name : "default";
}

void InstallAlsaErrorHandler() {
  static const bool installed = [] {
    snd_lib_error_set_handler(KeepAlsaMessage);
    return true;
  }();
  (void)installed;
}

std::unique_ptr<AlsaSink> AlsaSink::Open(const std::string& device, std::string& error) {
  InstallAlsaErrorHandler();
  lastAlsaMessage.clear();
  snd_pcm_t* opened = nullptr;
  int result = snd_pcm_open(&opened, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  Pcm pcm(opened);
  if (result < 0) {
    error = "the sound device \"" + device + "\" cannot be opened: " + snd_strerror(result);
    if (!lastAlsaMessage.empty()) error += " (" + lastAlsaMessage + ")";
    return nullptr;
  }
  result = snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                              kChannels, kRate, 1, kLatencyUs);
  if (result < 0) {
    error = "the sound device \"" + device + "\" cannot play CD audio: " + snd_strerror(result);
    return nullptr;
  }
  snd_pcm_uframes_t bufferFrames = 0;
  snd_pcm_uframes_t periodFrames = 0;
  if (snd_pcm_get_params(pcm.get(), &bufferFrames, &periodFrames) < 0 || periodFrames == 0 ||
      bufferFrames < periodFrames) {
    periodFrames = bufferFrames = 1024;
  }
  std::unique_ptr<AlsaSink> sink(new AlsaSink(std::move(pcm), static_cast<long>(periodFrames),
                                              static_cast<long>(bufferFrames)));
  if (!sink->wake_.Valid()) {
    error = "no event for the sound output";
    return nullptr;
  }
  return sink;
}

AlsaSink::AlsaSink(Pcm pcm, long periodFrames, long bufferFrames)
    : pcm_(std::move(pcm)), periodFrames_(periodFrames), bufferFrames_(bufferFrames) {}

AlsaSink::~AlsaSink() {
  // Dropping silences the output at once, which is what pause and stop want.
  snd_pcm_drop(pcm_.get());
}

bool AlsaSink::Recover(int error) {
  // An underrun means everything handed over has been played.
  if (error == -EPIPE) played_ = std::max(played_, written_);
  return snd_pcm_recover(pcm_.get(), error, 1) >= 0;
}

long AlsaSink::Write(const std::int16_t* samples, long frames) {
  // Wait for room for everything offered (a period, from the play), not for the first frames
  // of room: many small writes cost the sound library and the server far more than a few whole
  // ones. Once poll() says the PCM wants data (its wake-up level is a period) the write goes
  // straight in; should a plugin wake earlier, the write takes what fits rather than spin.
  const snd_pcm_sframes_t wanted = std::min(frames, bufferFrames_);
  bool pcmReady = false;
  while (!interrupted_) {
    {
      const std::lock_guard lock(mutex_);
      if (!pcmReady) {
        const snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_.get());
        if (avail < 0) {
          if (!Recover(static_cast<int>(avail))) return -1;
          continue;
        }
        if (avail >= wanted) {
          pcmReady = true;
        } else if (snd_pcm_state(pcm_.get()) == SND_PCM_STATE_PREPARED) {
          // A buffer that fills without reaching the start threshold: start it.
          snd_pcm_start(pcm_.get());
        }
      }
      if (pcmReady) {
        const snd_pcm_sframes_t n =
            snd_pcm_writei(pcm_.get(), samples, static_cast<snd_pcm_uframes_t>(frames));
        if (n > 0) {
          written_ += n;
          return static_cast<long>(n);
        }
        if (n < 0 && n != -EAGAIN) {
          if (!Recover(static_cast<int>(n))) return -1;
          pcmReady = false;
          continue;
        }
        // No room after all: wait below.
      }
    }
    pcmReady = Wait(-1, true);
  }
  return 0;
}

bool AlsaSink::WaitPlayedOut() {
  while (!interrupted_) {
    snd_pcm_sframes_t delay = 0;
    {
      const std::lock_guard lock(mutex_);
      if (snd_pcm_state(pcm_.get()) == SND_PCM_STATE_PREPARED && written_ > played_) {
        // The tail of a short play never reached the start threshold.
        snd_pcm_start(pcm_.get());
      }
      const snd_pcm_state_t state = snd_pcm_state(pcm_.get());
      if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_PREPARED) {
        played_ = std::max(played_, written_);
        return true;
      }
      if (snd_pcm_delay(pcm_.get(), &delay) < 0 || delay <= 0) {
        played_ = std::max(played_, written_);
        return true;
      }
    }
    // Sleep about as long as the rest needs, a little at a time so the position stays fresh.
    Wait(std::clamp(static_cast<int>(delay * 1000 / kRate), 5, 100), false);
  }
  return false;
}

std::int64_t AlsaSink::Played() {
  const std::lock_guard lock(mutex_);
  snd_pcm_sframes_t delay = 0;
  const snd_pcm_state_t state = snd_pcm_state(pcm_.get());
  if (state == SND_PCM_STATE_RUNNING || state == SND_PCM_STATE_DRAINING) {
    if (snd_pcm_delay(pcm_.get(), &delay) < 0) delay = 0;
  } else if (state == SND_PCM_STATE_PREPARED) {
    delay = static_cast<snd_pcm_sframes_t>(written_ - played_);  // nothing heard yet
  }
  played_ =
      std::clamp<std::int64_t>(written_ - std::max<snd_pcm_sframes_t>(delay, 0), played_, written_);
  return played_;
}

void AlsaSink::Interrupt() {
  interrupted_ = true;
  wake_.Raise();
}

bool AlsaSink::Restart() {
  const std::lock_guard lock(mutex_);
  snd_pcm_drop(pcm_.get());
  if (snd_pcm_prepare(pcm_.get()) < 0) return false;
  wake_.Clear();
  written_ = 0;
  played_ = 0;
  interrupted_ = false;
  return true;
}

bool AlsaSink::Wait(int timeoutMs, bool forRoom) {
  // The PCM's descriptors stay the same while it is open: taken once, at the first wait.
  if (forRoom && !pollFdsKnown_) {
    const std::lock_guard lock(mutex_);
    pollFds_.assign(1, wake_.PollEntry());
    const int count = snd_pcm_poll_descriptors_count(pcm_.get());
    if (count > 0) {
      pollFds_.resize(1 + static_cast<std::size_t>(count));
      if (snd_pcm_poll_descriptors(pcm_.get(), pollFds_.data() + 1, static_cast<unsigned>(count)) !=
          count) {
        pollFds_.resize(1);
      }
    }
    pollFdsKnown_ = true;
  }
  pollfd wakeOnly = wake_.PollEntry();
  pollfd* const fds = forRoom ? pollFds_.data() : &wakeOnly;
  const int pcmCount = forRoom ? static_cast<int>(pollFds_.size()) - 1 : 0;
  // Without descriptors to wait on, look again shortly.
  if (forRoom && pcmCount == 0) timeoutMs = 10;
  poll(fds, 1 + static_cast<nfds_t>(pcmCount), timeoutMs);
  unsigned short revents = 0;
  if (pcmCount > 0) {
    const std::lock_guard lock(mutex_);
    snd_pcm_poll_descriptors_revents(pcm_.get(), fds + 1, static_cast<unsigned>(pcmCount),
                                     &revents);
  }
  return (revents & POLLOUT) != 0;
}

AudioSinkFactory AlsaSinks() {
  return [](std::string& error) -> std::unique_ptr<AudioSink> {
    return AlsaSink::Open(AlsaDeviceName(), error);
  };
}

}  // namespace sorvo::audio
