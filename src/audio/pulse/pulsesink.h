#pragma once
// Sound output as a stream of the sound server (PulseAudio, or PipeWire's PulseAudio service)
// through libpulse. Unlike ALSA's pulse plugin, which makes the server wake and mix in small
// pieces, the stream buffers seconds ahead as the server's own players do; the position stays the
// one heard because it comes from the server's playback clock, and pause, stop and seeks are
// silent at once because they cork and flush the stream instead of draining it. Between plays the
// stream waits corked, and after a while it is closed (the connection stays, so a play opens a new
// stream in one round trip); so is a stream opened ahead that no play ever used.
//
// Never waits for the server where a caller cannot afford it: Restart, Interrupt, Played and the
// stream controls only send what the server should do and return. Waits for an answer (connecting,
// opening the stream, the position of a play's first frame) are made on the thread that opens the
// output or on the play's own thread, and last at most kAnswerWithin: a server that is stopped, or
// that takes the connection and never answers, fails the output with a message that says so.
//
// Built into a module of its own: libpulse brings a dozen libraries that a start of the player
// should not load before the first play needs them.
#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio/audiosink.h"
#include "audio/pulseoptions.h"
#include "audio/wakeevent.h"

namespace sorvo::audio {

// Frees a libpulse object with its own function.
template <typename T, void (*Free)(T*)>
struct PulseFree {
  void operator()(T* object) const {
    if (object != nullptr) Free(object);
  }
};

// How long the server may take to answer before the output counts it as gone.
inline constexpr std::chrono::milliseconds kAnswerWithin{2000};

class PulseSink final : public AudioSink {
 public:
  // Connects to the server named by the environment (PULSE_SERVER, else the session's) and opens
  // a corked stream; null with a reason when no server answers or it refuses the stream.
  static std::unique_ptr<PulseSink> Open(const PulseSinkOptions& options, std::string& error);
  ~PulseSink() override;
  PulseSink(const PulseSink&) = delete;
  PulseSink& operator=(const PulseSink&) = delete;

  long PeriodFrames() const override;
  long Write(const std::int16_t* samples, long frames) override;
  bool WaitPlayedOut() override;
  bool Feed(const FrameSource& source) override;
  std::int64_t Played() override;
  void Interrupt() override;
  bool Restart() override;
  std::string Failure() override;
  void SetMediaName(const std::string& name) override;
  std::optional<double> Volume() override;
  bool SetVolume(double volume) override;

  // Whether the server has a stream of this output now (none once released after a pause).
  bool HasStream();

 private:
  explicit PulseSink(PulseSinkOptions options);
  bool Start(std::string& error);
  // All below with the loop's lock held.
  bool OpenStream(std::string& error);
  void CloseStream();
  bool Alive() const;
  // Sleeps until the loop signals or `deadline` (pa_rtclock_now() time) passes; false, and the
  // server taken as not answering, once it has passed.
  bool WaitForServer(pa_usec_t deadline);
  // Waits for an operation of the server, false when the connection failed meanwhile, the
  // server did not answer in time or the output was interrupted.
  bool Finish(pa_operation* operation);
  // Takes the position the next frame written will be heard at as the play's start.
  bool TakeStart();
  std::int64_t Heard();
  // Asks the server for its playback clock without waiting for the answer.
  void AskClock();
  // Fills the room the stream has from source_, in the blocks libpulse hands out; once the
  // source runs short (or the stream failed) it is dropped and Feed() woken.
  void FeedStream();
  void EndFeed();
  void ArmRelease();
  void CancelRelease();
  void AskVolume();
  std::string ServerError() const;

  static void OnContextState(pa_context* context, void* self);
  static void OnStreamEvent(pa_stream* stream, void* self);
  // Only the operations waited for are told done: the server's timing reports, which come with
  // every write, wake nobody.
  static void OnOperationDone(pa_stream* stream, int success, void* self);
  static void OnStreamRequest(pa_stream* stream, std::size_t bytes, void* self);
  static void OnRelease(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv,
                        void* self);
  static void OnWaitOver(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv,
                         void* self);
  static void OnServerEvent(pa_context* context, pa_subscription_event_type_t type,
                            std::uint32_t index, void* self);
  static void OnStreamInfo(pa_context* context, const pa_sink_input_info* info, int eol,
                           void* self);

  PulseSinkOptions options_;
  std::unique_ptr<pa_threaded_mainloop, PulseFree<pa_threaded_mainloop, pa_threaded_mainloop_free>>
      loop_;
  std::unique_ptr<pa_context, PulseFree<pa_context, pa_context_unref>> context_;
  std::unique_ptr<pa_stream, PulseFree<pa_stream, pa_stream_unref>> stream_;
  pa_time_event* release_ = nullptr;
  const FrameSource* source_ = nullptr;  // what the server's requests are filled from, in Feed()
  std::atomic<bool> interrupted_{false};
  WakeEvent wake_;  // raised by Interrupt() for a WaitPlayedOut that sleeps
  bool corked_ = true;
  bool unanswered_ = false;      // the server let a wait run out: the output has failed
  bool startKnown_ = false;      // startFrame_ holds for this play; else taken at its first write
  std::int64_t startFrame_ = 0;  // the server's stream frame of this play's first frame
  std::int64_t written_ = 0;
  std::int64_t played_ = 0;   // never goes back within a play
  pa_usec_t clockDue_ = 0;    // when AskClock() is next called while playing
  pa_usec_t uncorkedAt_ = 0;  // when this play's stream was started
};

}  // namespace sorvo::audio
