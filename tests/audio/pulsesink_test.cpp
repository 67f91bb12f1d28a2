// The sound server's output against a private PulseAudio with a null sink: what the server sees
// of the stream, what its monitor heard, and how the output lives through pauses, idle spells and
// a server that goes away.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "audio/pulse/pulsesink.h"
#include "audio/streamcontrols.h"
#include "support/privatepulse.h"
#include "support/returnswithin.h"
#include "support/tempdir.h"

namespace sorvo::audio {
namespace {

using namespace std::chrono_literals;

// `seconds` of a loud 441 Hz tone.
std::vector<std::int16_t> Tone(double seconds) {
  const auto frames = static_cast<std::size_t>(seconds * 44100);
  std::vector<std::int16_t> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const auto s = static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * 441 * i / 44100.0));
    samples[2 * i] = samples[2 * i + 1] = s;
  }
  return samples;
}

// Hands every frame over, a period at a time; false when the output failed.
bool WriteAll(AudioSink& sink, const std::vector<std::int16_t>& samples) {
  const long total = static_cast<long>(samples.size() / 2);
  for (long done = 0; done < total;) {
    const long n =
        sink.Write(samples.data() + done * 2, std::min(sink.PeriodFrames(), total - done));
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// The frames from the first loud sample of the monitor to its last.
std::int64_t LoudSpan(const test::MonitorRecording& monitor) {
  std::int64_t frame = 0, first = -1, last = -1;
  for (const auto& piece : monitor.Pieces()) {
    for (std::size_t i = 0; i + 1 < piece.samples.size(); i += 2, ++frame) {
      if (std::abs(int{piece.samples[i]}) > 1000) {
        if (first < 0) first = frame;
        last = frame;
      }
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

// Hands out `samples` from `next` on, as much as is asked for; `endless` starts again at the end
// instead of running short.
AudioSink::FrameSource From(const std::vector<std::int16_t>& samples, std::size_t& next,
                            bool endless = false) {
  return [&samples, &next, endless](std::int16_t* out, std::size_t frames) {
    std::size_t given = 0;
    while (given < frames && (endless || next < samples.size() / 2)) {
      if (next == samples.size() / 2) next = 0;
      const std::size_t n = std::min(frames - given, samples.size() / 2 - next);
      std::copy_n(samples.data() + next * 2, n * 2, out + given * 2);
      next += n;
      given += n;
    }
    return given;
  };
}

PulseSinkOptions Named(const std::string& mediaName) {
  PulseSinkOptions options;
  options.applicationName = "Sorvo CD-Player";
  options.iconName = "sorvocdplayer";
  options.mediaName = mediaName;
  return options;
}

class PulseSinkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pulse_.Error().isEmpty()) << pulse_.Error().toStdString(); }

  std::unique_ptr<PulseSink> Open(const PulseSinkOptions& options) {
    std::string error;
    auto sink = PulseSink::Open(options, error);
    EXPECT_TRUE(sink) << error;
    return sink;
  }

  QString SinkInputs() const { return pulse_.Pactl({"list", "sink-inputs"}); }

  test::PrivatePulse pulse_;
};

TEST_F(PulseSinkTest, TheServerSeesTheStreamAsDesktopSoundAppletsShowIt) {
  auto sink = Open(Named("Первая песня"));
  ASSERT_TRUE(sink);
  const QString inputs = SinkInputs();
  for (const char* property :
       {"application.name = \"Sorvo CD-Player\"", "application.icon_name = \"sorvocdplayer\"",
        "media.role = \"music\"", "media.name = \"Первая песня\""}) {
    EXPECT_TRUE(inputs.contains(QString::fromUtf8(property))) << property << "\n"
                                                              << inputs.toStdString();
  }
  // A corked stream between plays is no sound: applets do not show the player as playing.
  EXPECT_TRUE(inputs.contains("Corked: yes")) << inputs.toStdString();

  sink->SetMediaName("Вторая песня");
  EXPECT_TRUE(test::WaitUntilTrue([&] {
    return SinkInputs().contains("media.name = \"Вторая песня\"");
  })) << SinkInputs().toStdString();
}

TEST_F(PulseSinkTest, ThePositionIsWhatTheMonitorHeardUpToTheEnd) {
  const test::MonitorRecording monitor;
  auto sink = Open(Named("tone"));
  ASSERT_TRUE(sink);
  const auto tone = Tone(1.0);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(WriteAll(*sink, tone));
  // A second goes into the server's buffer at once, and little of it is heard yet.
  EXPECT_LT(sink->Played(), 44100 / 2);
  ASSERT_TRUE(sink->WaitPlayedOut());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 800ms);
  EXPECT_EQ(sink->Played(), 44100);
  std::this_thread::sleep_for(200ms);
  EXPECT_NEAR(LoudSpan(monitor), 44100, 441);
}

TEST_F(PulseSinkTest, RestartSilencesWhatIsQueuedAndKeepsThePositionHeard) {
  const test::MonitorRecording monitor;
  auto sink = Open(Named("tone"));
  ASSERT_TRUE(sink);
  const auto tone = Tone(1.8);
  ASSERT_TRUE(WriteAll(*sink, tone));
  std::this_thread::sleep_for(400ms);
  sink->Interrupt();
  const std::int64_t heard = sink->Played();
  ASSERT_TRUE(sink->Restart());
  EXPECT_EQ(sink->Played(), 0);
  std::this_thread::sleep_for(1500ms);
  // What was queued behind the position heard never sounded; the position was not ahead of it
  // (by more than the 20 ms that the server's clock is interpolated by).
  const std::int64_t span = LoudSpan(monitor);
  EXPECT_GT(heard, 44100 / 10);
  EXPECT_LT(heard, 44100);
  EXPECT_GE(span, heard - 882);
  EXPECT_LE(span, heard + 44100 / 10) << "heard " << heard;

  // And the same output plays again.
  ASSERT_TRUE(WriteAll(*sink, Tone(0.3)));
  ASSERT_TRUE(sink->WaitPlayedOut());
  EXPECT_EQ(sink->Played(), static_cast<std::int64_t>(0.3 * 44100));
}

TEST_F(PulseSinkTest, TheServersRequestsAreFilledFromTheSourceWithoutAGapUntilItRunsShort) {
  const test::MonitorRecording monitor;
  auto sink = Open(Named("tone"));
  ASSERT_TRUE(sink);
  // More than the stream holds: the rest goes out as the server asks for it while playing.
  const auto tone = Tone(3.5);
  const std::int64_t total = static_cast<std::int64_t>(tone.size() / 2);
  const long period = sink->PeriodFrames();
  ASSERT_EQ(sink->Write(tone.data(), period), period);
  std::size_t next = static_cast<std::size_t>(period);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(sink->Feed(From(tone, next)));
  EXPECT_EQ(next, tone.size() / 2);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms) << "nothing was left for a request";
  ASSERT_TRUE(sink->WaitPlayedOut());
  EXPECT_EQ(sink->Played(), total);
  std::this_thread::sleep_for(200ms);
  // A frame lost, repeated or a gap between two requests would change the span heard.
  EXPECT_NEAR(LoudSpan(monitor), total, 441);
}

TEST_F(PulseSinkTest, InterruptEndsAFeedAtOnceAndRestartSilencesIt) {
  const test::MonitorRecording monitor;
  auto sink = Open(Named("tone"));
  ASSERT_TRUE(sink);
  const auto tone = Tone(0.5);
  ASSERT_TRUE(WriteAll(*sink, tone));
  std::size_t next = 0;
  bool fed = false;
  {
    const test::ReturnsWithin feeding([&] { fed = sink->Feed(From(tone, next, true)); });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(feeding.Returned()) << "a source that never runs short ended the feed";
    sink->Interrupt();
    EXPECT_TRUE(feeding.Returned(500ms));
  }
  EXPECT_TRUE(fed);
  ASSERT_TRUE(sink->Restart());
  // Nothing the feed had queued sounds after the restart.
  const auto quiet = std::chrono::steady_clock::now() + 100ms;
  std::this_thread::sleep_for(600ms);
  EXPECT_LT(monitor.PeakBetween(quiet, std::chrono::steady_clock::now()), 100);
}

TEST_F(PulseSinkTest, AnIdleStreamIsClosedAfterAWhileAndTheNextWriteOpensOne) {
  PulseSinkOptions options = Named("idle");
  options.releaseAfter = 200ms;
  auto sink = Open(options);
  ASSERT_TRUE(sink);
  ASSERT_TRUE(WriteAll(*sink, Tone(0.1)));
  ASSERT_TRUE(sink->WaitPlayedOut());
  ASSERT_TRUE(sink->Restart());
  EXPECT_TRUE(test::WaitUntilTrue([&] { return !sink->HasStream(); }));
  EXPECT_TRUE(test::WaitUntilTrue([&] {
    return pulse_.Pactl({"list", "short", "sink-inputs"}).isEmpty();
  }));

  ASSERT_TRUE(WriteAll(*sink, Tone(0.2)));
  EXPECT_TRUE(sink->HasStream());
  EXPECT_TRUE(SinkInputs().contains("media.name = \"idle\""));
  ASSERT_TRUE(sink->WaitPlayedOut());
  EXPECT_EQ(sink->Played(), static_cast<std::int64_t>(0.2 * 44100));
}

TEST_F(PulseSinkTest, TheVolumeIsTheStreamsBothWays) {
  std::atomic<int> changes{0};
  PulseSinkOptions options = Named("volume");
  options.volumeChanged = [&] { ++changes; };
  auto sink = Open(options);
  ASSERT_TRUE(sink);
  ASSERT_TRUE(sink->SetVolume(0.5));
  EXPECT_TRUE(test::WaitUntilTrue([&] { return SinkInputs().contains(" 50% "); }))
      << SinkInputs().toStdString();
  EXPECT_DOUBLE_EQ(*sink->Volume(), 0.5);

  // A sound applet's change is read back.
  const QString index = pulse_.Pactl({"list", "short", "sink-inputs"}).section('\t', 0, 0);
  pulse_.Pactl({"set-sink-input-volume", index, "30%"});
  EXPECT_TRUE(test::WaitUntilTrue([&] { return std::abs(*sink->Volume() - 0.3) < 0.01; }))
      << *sink->Volume();
  EXPECT_GT(changes, 0);
}

TEST_F(PulseSinkTest, AServerThatGoesAwayFailsThePlayAndTheNextOpenTriesAgain) {
  auto sink = Open(Named("away"));
  ASSERT_TRUE(sink);
  ASSERT_TRUE(WriteAll(*sink, Tone(0.5)));
  pulse_.Stop();
  // Writes go on until the output notices; then it says it failed rather than wait forever.
  const auto tone = Tone(3.0);
  EXPECT_FALSE(WriteAll(*sink, tone));
  std::size_t next = 0;
  EXPECT_FALSE(sink->Feed(From(tone, next, true)));
  EXPECT_FALSE(sink->Restart());

  std::string error;
  EXPECT_FALSE(PulseSink::Open(Named("away"), error));
  EXPECT_NE(error.find("no sound server answers"), std::string::npos) << error;

  pulse_.Start();
  ASSERT_TRUE(pulse_.Error().isEmpty()) << pulse_.Error().toStdString();
  EXPECT_TRUE(PulseSink::Open(Named("back"), error)) << error;
}

}  // namespace
}  // namespace sorvo::audio

namespace sorvo::audio {
namespace {

using test::ReturnsWithin;

TEST_F(PulseSinkTest, AStoppedServerNeverHoldsTheCallerAndFailsTheNextPlayInABoundedTime) {
  auto sink = Open(Named("stopped"));
  ASSERT_TRUE(sink);
  ASSERT_TRUE(WriteAll(*sink, Tone(0.5)));
  pulse_.Freeze();
  bool restarted = false;
  {
    // What the window does through the drive while the server is stopped: a stop or pause, the
    // position, the stream's name and volume. Each returns while the server stays stopped.
    const ReturnsWithin stop([&] {
      sink->Interrupt();
      sink->Played();
      restarted = sink->Restart();
      sink->SetMediaName("renamed");
      sink->SetVolume(0.5);
      sink->Volume();
    });
    EXPECT_TRUE(stop.Returned(10s)) << "the calls waited for the stopped server";
    if (!stop.Returned()) pulse_.Thaw();
  }
  EXPECT_TRUE(restarted);
  long written = 0;
  {
    // The next play asks the server where it starts, on the play's thread, and gives up.
    const ReturnsWithin play([&] {
      const auto tone = Tone(0.1);
      written = sink->Write(tone.data(), 4410);
    });
    EXPECT_TRUE(play.Returned(kAnswerWithin + 8s)) << "the write waited on for the stopped server";
    if (!play.Returned()) pulse_.Thaw();
  }
  EXPECT_EQ(written, -1);
  EXPECT_FALSE(sink->Restart()) << "an output whose server did not answer plays no more";
  pulse_.Thaw();
}

// A connection taken and never answered: the server stopped, or a socket that only listens.
TEST_F(PulseSinkTest, AServerThatNeverAnswersFailsTheOpenSayingSo) {
  const test::TempDir dir;
  const QByteArray path = QFile::encodeName(dir.file("silent"));
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 8), 0);

  for (const bool silentSocket : {false, true}) {
    SCOPED_TRACE(silentSocket ? "a socket that only listens" : "a stopped server");
    if (silentSocket) {
      setenv("PULSE_SERVER", ("unix:" + path).constData(), 1);
    } else {
      pulse_.Freeze();
    }
    std::string error;
    std::unique_ptr<PulseSink> sink;
    {
      const ReturnsWithin open([&] { sink = PulseSink::Open(Named("silent"), error); });
      EXPECT_TRUE(open.Returned(kAnswerWithin + 8s)) << "the open waited on";
      if (!open.Returned()) {
        // Ends the wait: the server answers again, the waiting connection is refused.
        pulse_.Thaw();
        ::shutdown(listener, SHUT_RDWR);
      }
    }
    EXPECT_FALSE(sink);
    EXPECT_NE(error.find("does not answer"), std::string::npos) << error;
    pulse_.Thaw();
  }
  ::close(listener);
}

TEST_F(PulseSinkTest, AStreamOpenedAheadThatNeverPlaysIsClosedAfterAWhile) {
  PulseSinkOptions options = Named("ahead");
  options.releaseAfter = 200ms;
  auto sink = Open(options);
  ASSERT_TRUE(sink);
  EXPECT_TRUE(test::WaitUntilTrue([&] { return !sink->HasStream(); }));
  EXPECT_TRUE(test::WaitUntilTrue([&] {
    return pulse_.Pactl({"list", "short", "sink-inputs"}).isEmpty();
  }));
  // The first play opens one again and plays from its start.
  ASSERT_TRUE(WriteAll(*sink, Tone(0.2)));
  ASSERT_TRUE(sink->WaitPlayedOut());
  EXPECT_EQ(sink->Played(), static_cast<std::int64_t>(0.2 * 44100));
}

}  // namespace
}  // namespace sorvo::audio
