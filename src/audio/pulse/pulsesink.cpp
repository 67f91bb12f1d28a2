#include "audio/pulse/pulsesink.h"

#include <algorithm>
#include <cmath>

namespace sorvo::audio {
namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::size_t kFrameBytes = 4;
// What one write hands over, and the free room that makes the server ask for more.
constexpr std::uint32_t kPeriodFrames = kRate / 4;
// The stream's buffer. The server lets the sound card's buffer take all of it but two requests'
// worth (here 2 s, what sound cards and the null sink hold at most): the server then wakes to
// mix only every two seconds, and asks for those two seconds in one request, as for a stream
// of the server's own defaults. A busy machine has seconds to catch up.
constexpr std::uint32_t kBufferFrames = 2 * kRate + 2 * kPeriodFrames;
// How often the server's playback clock is asked while playing (with the write that is due
// then). Between answers Heard() carries it on from the last one, which drifts from a sound
// card's clock by about a millisecond in this time; every answer is a wake-up of libpulse's
// thread of its own, and libpulse's own automatic updates would ask after every write and then
// again and again until the next.
constexpr pa_usec_t kClockAskedEvery = 10 * PA_USEC_PER_SEC;
// ...and how soon again while the server says the stream does not play yet.
constexpr pa_usec_t kClockAskedSoon = 100 * PA_USEC_PER_MSEC;
// ...and while the last of a play is played out.
constexpr pa_usec_t kClockAskedAtEnd = 250 * PA_USEC_PER_MSEC;

constexpr pa_sample_spec kSpec{PA_SAMPLE_S16NE, kRate, 2};

class LoopLock {
 public:
  explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

using Proplist = std::unique_ptr<pa_proplist, PulseFree<pa_proplist, pa_proplist_free>>;

pa_cvolume StereoVolume(double volume) {
  pa_cvolume levels;
  pa_cvolume_set(
      &levels, kSpec.channels,
      static_cast<pa_volume_t>(std::lround(std::clamp(volume, 0.0, 1.5) * PA_VOLUME_NORM)));
  return levels;
}

pa_usec_t DeadlineFromNow() {
  return pa_rtclock_now() +
         static_cast<pa_usec_t>(
             std::chrono::duration_cast<std::chrono::microseconds>(kAnswerWithin).count());
}

std::string NoAnswerText() {
  return "the sound server does not answer (nothing within " +
         std::to_string(kAnswerWithin.count()) + " ms)";
}

}  // namespace

std::unique_ptr<PulseSink> PulseSink::Open(const PulseSinkOptions& options, std::string& error) {
  std::unique_ptr<PulseSink> sink(new PulseSink(options));
  if (!sink->Start(error)) return nullptr;
  return sink;
}

PulseSink::PulseSink(PulseSinkOptions options) : options_(std::move(options)) {}

PulseSink::~PulseSink() {
  if (!loop_) return;
  {
    const LoopLock lock(loop_.get());
    CancelRelease();
    CloseStream();
    if (context_) pa_context_disconnect(context_.get());
  }
  pa_threaded_mainloop_stop(loop_.get());
  context_.reset();
}

bool PulseSink::Start(std::string& error) {
  if (!wake_.Valid()) {
    error = "no event for the sound output";
    return false;
  }
  loop_.reset(pa_threaded_mainloop_new());
  if (!loop_) {
    error = "the sound server's connection cannot be set up";
    return false;
  }
  const Proplist props(pa_proplist_new());
  pa_proplist_sets(props.get(), PA_PROP_APPLICATION_NAME, options_.applicationName.c_str());
  pa_proplist_sets(props.get(), PA_PROP_APPLICATION_ICON_NAME, options_.iconName.c_str());
  context_.reset(pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_.get()),
                                              options_.applicationName.c_str(), props.get()));
  if (!context_) {
    error = "the sound server's connection cannot be set up";
    return false;
  }
  pa_context_set_state_callback(context_.get(), OnContextState, this);
  pa_context_set_subscribe_callback(context_.get(), OnServerEvent, this);
  // A desktop without a running server plays through ALSA: starting one is not this program's
  // business.
  if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      pa_threaded_mainloop_start(loop_.get()) < 0) {
    error = "no sound server answers: " + ServerError();
    return false;
  }
  const LoopLock lock(loop_.get());
  const pa_usec_t deadline = DeadlineFromNow();
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context_.get());
    if (state == PA_CONTEXT_READY) break;
    if (!PA_CONTEXT_IS_GOOD(state)) {
      error = "no sound server answers: " + ServerError();
      return false;
    }
    if (!WaitForServer(deadline)) {
      error = NoAnswerText();
      return false;
    }
  }
  // Told of volume changes, so that the stream's volume read is the one a sound applet set.
  pa_operation* subscribe =
      pa_context_subscribe(context_.get(), PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr);
  if (subscribe != nullptr) pa_operation_unref(subscribe);
  if (!OpenStream(error)) return false;
  // Opened ahead of a play that may never come: closed after a while like a paused one.
  ArmRelease();
  return true;
}

std::string PulseSink::ServerError() const {
  return pa_strerror(context_ ? pa_context_errno(context_.get()) : PA_ERR_UNKNOWN);
}

bool PulseSink::Alive() const {
  return !unanswered_ && context_ && pa_context_get_state(context_.get()) == PA_CONTEXT_READY &&
         (!stream_ || pa_stream_get_state(stream_.get()) == PA_STREAM_READY);
}

bool PulseSink::OpenStream(std::string& error) {
  const Proplist props(pa_proplist_new());
  pa_proplist_sets(props.get(), PA_PROP_MEDIA_ROLE, "music");
  pa_proplist_sets(props.get(), PA_PROP_APPLICATION_ICON_NAME, options_.iconName.c_str());
  const std::string& name =
      options_.mediaName.empty() ? options_.applicationName : options_.mediaName;
  stream_.reset(
      pa_stream_new_with_proplist(context_.get(), name.c_str(), &kSpec, nullptr, props.get()));
  if (!stream_) {
    error = "the sound server refuses a stream: " + ServerError();
    return false;
  }
  pa_stream_set_state_callback(stream_.get(), OnStreamEvent, this);
  pa_stream_set_write_callback(stream_.get(), OnStreamRequest, this);
  // Playing starts with the first write (prebuf of one write), and the server asks for more only
  // once a whole write has room.
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = kBufferFrames * kFrameBytes;
  attr.prebuf = kPeriodFrames * kFrameBytes;
  attr.minreq = kPeriodFrames * kFrameBytes;
  attr.fragsize = static_cast<std::uint32_t>(-1);
  // The time is the server's playback clock from the reports AskClock() asks for, carried on
  // between them by Heard(), which also keeps the position from going back within a play.
  const auto flags = PA_STREAM_START_CORKED;
  const pa_cvolume levels = StereoVolume(options_.volume.value_or(1.0));
  if (pa_stream_connect_playback(stream_.get(), nullptr, &attr, flags,
                                 options_.volume ? &levels : nullptr, nullptr) < 0) {
    error = "the sound server refuses a stream: " + ServerError();
    stream_.reset();
    return false;
  }
  const pa_usec_t deadline = DeadlineFromNow();
  for (;;) {
    const pa_stream_state_t state = pa_stream_get_state(stream_.get());
    if (state == PA_STREAM_READY) break;
    if (!PA_STREAM_IS_GOOD(state) || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get()))) {
      error = "the sound server refuses a stream: " + ServerError();
      CloseStream();
      return false;
    }
    if (!WaitForServer(deadline)) {
      error = NoAnswerText();
      CloseStream();
      return false;
    }
  }
  corked_ = true;
  // A stream started without a volume of ours has the one the server keeps for the program.
  if (!options_.volume) AskVolume();
  if (!TakeStart()) {
    if (unanswered_) error = NoAnswerText();
    return false;
  }
  return true;
}

void PulseSink::CloseStream() {
  if (!stream_) return;
  pa_stream_set_state_callback(stream_.get(), nullptr, nullptr);
  pa_stream_set_write_callback(stream_.get(), nullptr, nullptr);
  pa_stream_disconnect(stream_.get());
  stream_.reset();
}

bool PulseSink::WaitForServer(pa_usec_t deadline) {
  if (pa_rtclock_now() >= deadline) {
    unanswered_ = true;
    return false;
  }
  // The loop's own timer wakes this wait at the deadline if the server says nothing before.
  pa_time_event* over = pa_context_rttime_new(context_.get(), deadline, OnWaitOver, this);
  pa_threaded_mainloop_wait(loop_.get());
  if (over != nullptr) pa_threaded_mainloop_get_api(loop_.get())->time_free(over);
  return true;
}

void PulseSink::OnWaitOver(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseSink*>(self)->loop_.get(), 0);
}

bool PulseSink::Finish(pa_operation* operation) {
  if (operation == nullptr) return false;
  const pa_usec_t deadline = DeadlineFromNow();
  while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && Alive() && !interrupted_ &&
         WaitForServer(deadline)) {
  }
  const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
  if (!done) pa_operation_cancel(operation);
  pa_operation_unref(operation);
  return done;
}

bool PulseSink::TakeStart() {
  // The next frame written lands at the server's write index; once heard, the playback clock
  // stands there.
  if (!Finish(pa_stream_update_timing_info(stream_.get(), OnOperationDone, this))) return false;
  const pa_timing_info* timing = pa_stream_get_timing_info(stream_.get());
  if (timing == nullptr) return false;
  startFrame_ = timing->write_index / static_cast<std::int64_t>(kFrameBytes);
  startKnown_ = true;
  return true;
}

void PulseSink::AskClock() {
  // The question goes out with this write's data, and nobody waits for the answer.
  pa_operation* ask = pa_stream_update_timing_info(stream_.get(), nullptr, nullptr);
  if (ask != nullptr) pa_operation_unref(ask);
  clockDue_ = pa_rtclock_now() + kClockAskedEvery;
}

std::int64_t PulseSink::Heard() {
  if (!stream_ || corked_ || !startKnown_) return played_;
  // The position is taken from the server's last report rather than from libpulse's smoothed
  // clock, which needs a stream of reports: with the few this stream asks for it starts a play
  // on a stream used before far behind, and it stands once the server reports the stream as not
  // playing, which it does as soon as it has taken all that was written, seconds before the sink
  // has played it out.
  const pa_timing_info* timing = pa_stream_get_timing_info(stream_.get());
  if (timing == nullptr || timing->read_index_corrupt != 0 || timing->write_index_corrupt != 0) {
    return played_;
  }
  const auto frames = [](pa_usec_t usec) {
    return static_cast<std::int64_t>(usec * kRate / PA_USEC_PER_SEC);
  };
  const std::int64_t known = timing->write_index / static_cast<std::int64_t>(kFrameBytes) -
                             startFrame_;  // what the report knows of this play
  if (known <= 0) return played_;          // a report from before the play's first write
  const std::int64_t taken = timing->read_index / static_cast<std::int64_t>(kFrameBytes);
  std::int64_t heard = taken - startFrame_ - frames(timing->sink_usec);
  // The sink plays on at its pace: while the stream plays, and after the server has taken the
  // whole play, when what the sink holds is still being heard.
  const bool allTaken = timing->read_index >= timing->write_index && known >= written_;
  if (timing->playing != 0 || allTaken) {
    heard += frames(pa_timeval_age(&timing->timestamp));
  } else if (pa_rtclock_now() + kClockAskedEvery >= clockDue_ + kClockAskedSoon) {
    // Not playing yet (or for a moment) with sound still to take: the next report should not
    // wait the whole while.
    AskClock();
  }
  // Nothing is heard before the stream was started: a report the server made while its sink was
  // taking the start (a sink that mixes far ahead does) can say more, and must not end the play
  // early.
  heard = std::min(heard, frames(pa_rtclock_now() - uncorkedAt_));
  played_ = std::clamp(heard, played_, written_);
  return played_;
}

long PulseSink::PeriodFrames() const {
  return kPeriodFrames;
}

long PulseSink::Write(const std::int16_t* samples, long frames) {
  const LoopLock lock(loop_.get());
  CancelRelease();
  if (!stream_ && !interrupted_) {
    std::string error;
    if (!Alive() || !OpenStream(error)) return -1;
  }
  // After a restart the play's start is asked here, on the play's thread, rather than by the
  // caller of Restart.
  if (stream_ && !startKnown_ && !interrupted_ && !TakeStart()) return interrupted_ ? 0 : -1;
  // Waits for room for all of it, as the server asks for whole writes.
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<long>(frames, kBufferFrames)) * kFrameBytes;
  std::size_t room = 0;
  for (;;) {
    if (interrupted_) return 0;
    if (!Alive()) return -1;
    room = pa_stream_writable_size(stream_.get());
    if (room == static_cast<std::size_t>(-1)) return -1;
    if (room >= wanted) break;
    pa_threaded_mainloop_wait(loop_.get());
  }
  const std::size_t bytes =
      std::min(static_cast<std::size_t>(frames) * kFrameBytes, room / kFrameBytes * kFrameBytes);
  if (pa_stream_write(stream_.get(), samples, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) return -1;
  written_ += static_cast<std::int64_t>(bytes / kFrameBytes);
  if (corked_) {
    pa_operation* uncork = pa_stream_cork(stream_.get(), 0, nullptr, nullptr);
    if (uncork == nullptr) return -1;
    pa_operation_unref(uncork);
    corked_ = false;
    uncorkedAt_ = pa_rtclock_now();
    // Corking made libpulse drop the clock it had: it is asked again at once.
    AskClock();
  } else if (pa_rtclock_now() >= clockDue_) {
    AskClock();
  }
  return static_cast<long>(bytes / kFrameBytes);
}

bool PulseSink::Feed(const FrameSource& source) {
  const LoopLock lock(loop_.get());
  if (!stream_ || corked_ || interrupted_) return Alive();
  // From here on the server's write requests are filled where they arrive, on libpulse's
  // thread, from frames that are already there: the request wakes no other thread, and the
  // write wakes libpulse's thread no second time.
  source_ = &source;
  FeedStream();
  while (source_ != nullptr && !interrupted_ && Alive()) pa_threaded_mainloop_wait(loop_.get());
  source_ = nullptr;
  return interrupted_ || Alive();
}

void PulseSink::EndFeed() {
  source_ = nullptr;
  pa_threaded_mainloop_signal(loop_.get(), 0);
}

void PulseSink::FeedStream() {
  for (;;) {
    if (interrupted_ || !Alive()) return EndFeed();
    const std::size_t room = pa_stream_writable_size(stream_.get());
    if (room == static_cast<std::size_t>(-1)) return EndFeed();
    if (room < kFrameBytes) return;
    // Straight into libpulse's own block, which then goes to the server without another copy.
    void* data = nullptr;
    std::size_t bytes = room / kFrameBytes * kFrameBytes;
    if (pa_stream_begin_write(stream_.get(), &data, &bytes) < 0 || data == nullptr) {
      return EndFeed();
    }
    const std::size_t asked = bytes / kFrameBytes;
    if (asked == 0) {
      pa_stream_cancel_write(stream_.get());
      return;
    }
    const std::size_t frames = (*source_)(static_cast<std::int16_t*>(data), asked);
    if (frames == 0) {
      pa_stream_cancel_write(stream_.get());
      return EndFeed();
    }
    if (pa_stream_write(stream_.get(), data, frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) <
        0) {
      return EndFeed();
    }
    written_ += static_cast<std::int64_t>(frames);
    if (pa_rtclock_now() >= clockDue_) AskClock();
    if (frames < asked) return EndFeed();
  }
}

bool PulseSink::WaitPlayedOut() {
  {
    // A tail shorter than one write never fills the start buffer: start it anyway.
    const LoopLock lock(loop_.get());
    if (!stream_ || corked_) return !interrupted_;
    pa_operation* trigger = pa_stream_trigger(stream_.get(), nullptr, nullptr);
    if (trigger != nullptr) pa_operation_unref(trigger);
  }
  std::int64_t last = -1;
  int still = 0;  // waits in a row that heard nothing more
  while (!interrupted_) {
    std::int64_t rest = 0;
    {
      const LoopLock lock(loop_.get());
      if (!Alive()) return false;
      // Nothing more is written that would ask the server's clock: the wait asks it itself, and
      // often, since the sink's reports while it plays out the last of the play come in steps.
      if (pa_rtclock_now() + kClockAskedEvery >= clockDue_ + kClockAskedAtEnd) AskClock();
      const std::int64_t heard = Heard();
      if (heard >= written_) return true;
      // A server that stopped its clock short of the end (its last report came before the
      // end): what it held has been played once the clock stands for a while.
      still = heard == last ? still + 1 : 0;
      if (still >= 20) {
        played_ = written_;
        return true;
      }
      last = heard;
      rest = written_ - heard;
    }
    wake_.Wait(std::clamp(static_cast<int>(rest * 1000 / kRate), 5, 100));
  }
  return false;
}

std::int64_t PulseSink::Played() {
  const LoopLock lock(loop_.get());
  return Heard();
}

void PulseSink::Interrupt() {
  interrupted_ = true;
  wake_.Raise();
  const LoopLock lock(loop_.get());
  pa_threaded_mainloop_signal(loop_.get(), 0);
}

std::string PulseSink::Failure() {
  const LoopLock lock(loop_.get());
  if (unanswered_) return NoAnswerText();
  if (!Alive()) return "the connection to the sound server failed: " + ServerError();
  return {};
}

bool PulseSink::Restart() {
  const LoopLock lock(loop_.get());
  if (!Alive()) return false;
  if (stream_) {
    // Cork first, so that the server takes back what it had mixed ahead and goes silent at once,
    // then drop what is still queued.
    if (!corked_) {
      pa_operation* cork = pa_stream_cork(stream_.get(), 1, nullptr, nullptr);
      if (cork == nullptr) return false;
      pa_operation_unref(cork);
      corked_ = true;
    }
    pa_operation* flush = pa_stream_flush(stream_.get(), nullptr, nullptr);
    if (flush == nullptr) return false;
    pa_operation_unref(flush);
    // Where the next play starts is asked at its first write: waiting for the answer here would
    // hold the caller (the window, through the drive) for as long as the server is stopped.
    startKnown_ = false;
  }
  wake_.Clear();
  written_ = 0;
  played_ = 0;
  interrupted_ = false;
  ArmRelease();
  return true;
}

void PulseSink::ArmRelease() {
  CancelRelease();
  if (!stream_) return;
  release_ = pa_context_rttime_new(
      context_.get(),
      pa_rtclock_now() + static_cast<pa_usec_t>(options_.releaseAfter.count()) * PA_USEC_PER_MSEC,
      OnRelease, this);
}

void PulseSink::CancelRelease() {
  if (release_ == nullptr) return;
  pa_threaded_mainloop_get_api(loop_.get())->time_free(release_);
  release_ = nullptr;
}

void PulseSink::OnRelease(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                          void* self) {
  auto* sink = static_cast<PulseSink*>(self);
  api->time_free(event);
  sink->release_ = nullptr;
  // A stream that waits corked still counts as the program's sound to the desktop.
  if (sink->corked_) sink->CloseStream();
}

bool PulseSink::HasStream() {
  const LoopLock lock(loop_.get());
  return stream_ != nullptr;
}

void PulseSink::SetMediaName(const std::string& name) {
  const LoopLock lock(loop_.get());
  options_.mediaName = name;
  if (!stream_ || !Alive()) return;
  const Proplist props(pa_proplist_new());
  pa_proplist_sets(props.get(), PA_PROP_MEDIA_NAME,
                   name.empty() ? options_.applicationName.c_str() : name.c_str());
  pa_operation* update =
      pa_stream_proplist_update(stream_.get(), PA_UPDATE_REPLACE, props.get(), nullptr, nullptr);
  if (update != nullptr) pa_operation_unref(update);
}

std::optional<double> PulseSink::Volume() {
  const LoopLock lock(loop_.get());
  return options_.volume.value_or(1.0);
}

bool PulseSink::SetVolume(double volume) {
  const LoopLock lock(loop_.get());
  options_.volume = std::clamp(volume, 0.0, 1.5);
  if (!stream_ || !Alive()) return true;  // the next stream starts with it
  const pa_cvolume levels = StereoVolume(*options_.volume);
  pa_operation* set = pa_context_set_sink_input_volume(
      context_.get(), pa_stream_get_index(stream_.get()), &levels, nullptr, nullptr);
  if (set == nullptr) return false;
  pa_operation_unref(set);
  return true;
}

void PulseSink::AskVolume() {
  pa_operation* ask = pa_context_get_sink_input_info(
      context_.get(), pa_stream_get_index(stream_.get()), OnStreamInfo, this);
  if (ask != nullptr) pa_operation_unref(ask);
}

void PulseSink::OnContextState(pa_context*, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseSink*>(self)->loop_.get(), 0);
}

void PulseSink::OnOperationDone(pa_stream*, int, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseSink*>(self)->loop_.get(), 0);
}

void PulseSink::OnStreamEvent(pa_stream*, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseSink*>(self)->loop_.get(), 0);
}

void PulseSink::OnStreamRequest(pa_stream*, std::size_t, void* self) {
  auto* sink = static_cast<PulseSink*>(self);
  if (sink->source_ != nullptr) {
    sink->FeedStream();
  } else {
    pa_threaded_mainloop_signal(sink->loop_.get(), 0);
  }
}

void PulseSink::OnServerEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t index,
                              void* self) {
  auto* sink = static_cast<PulseSink*>(self);
  if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT ||
      (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE || !sink->stream_ ||
      index != pa_stream_get_index(sink->stream_.get())) {
    return;
  }
  sink->AskVolume();
}

void PulseSink::OnStreamInfo(pa_context*, const pa_sink_input_info* info, int eol, void* self) {
  auto* sink = static_cast<PulseSink*>(self);
  if (eol != 0 || info == nullptr || info->volume.channels == 0) return;
  const double volume =
      static_cast<double>(pa_cvolume_avg(&info->volume)) / static_cast<double>(PA_VOLUME_NORM);
  // The server keeps volumes in steps of 1/65536: a volume set here comes back a step away, and
  // is still the one set.
  if (sink->options_.volume && std::abs(*sink->options_.volume - volume) <= 1.0 / PA_VOLUME_NORM) {
    return;
  }
  sink->options_.volume = volume;
  if (sink->options_.volumeChanged) sink->options_.volumeChanged();
}

}  // namespace sorvo::audio
