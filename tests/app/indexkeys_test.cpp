// The real program on a private X server and a private sound server: Ctrl+Right while a track
// with index marks plays makes the server play on from the next mark, landing on it to within
// 1/75 s as heard at the monitor.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <functional>
#include <iostream>
#include <vector>

#include "support/image_testdisc.h"
#include "support/onscreen.h"
#include "support/privatepulse.h"

namespace {

using sorvo::test::ShownWindows;
using sorvo::test::XdoTool;

bool WaitFor(const std::function<bool()>& condition, int ms = 20000) {
  const QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  return true;
}

std::vector<std::int16_t> Heard(const sorvo::test::MonitorRecording& monitor) {
  std::vector<std::int16_t> heard;
  for (const auto& piece : monitor.Pieces()) {
    heard.insert(heard.end(), piece.samples.begin(), piece.samples.end());
  }
  return heard;
}

using IndexKeysTest = sorvo::test::OnScreenTest;

TEST_F(IndexKeysTest, CtrlRightPlaysOnFromTheNextIndexMark) {
  sorvo::test::PrivatePulse pulse;
  ASSERT_TRUE(pulse.Error().isEmpty()) << pulse.Error().toStdString();
  const sorvo::test::TempDir work;
  // Track 2's four index parts are a second each, each a tone of its own that starts at the
  // part's first frame; tones whose samples never repeat within a second, so that a run of them
  // tells where in the part it lies.
  sorvo::test::TestImage disc;
  disc.tracks = {{.sectors = 75, .hz = 441},
                 {.sectors = 300, .marks = {75, 150, 225}, .sweepHz = {997, 1499, 2003, 3001}},
                 {.sectors = 75, .hz = 0}};
  const std::string image = sorvo::test::WriteTestImage(work.path().toStdString(), disc);

  const sorvo::test::MonitorRecording monitor;
  QProcessEnvironment environment =
      sorvo::test::OnScreenEnvironment(x.Display(), runtime.path(), config.path(),
                                       QStringLiteral("E:=") + QString::fromStdString(image));
  environment.insert(QStringLiteral("PULSE_SERVER"), pulse.Server());
  environment.insert(QStringLiteral("SORVOCDPLAYER_OUTPUT"), QStringLiteral("pulse"));
  program.setProcessEnvironment(environment);
  program.start(sorvo::test::ProgramPath(),
                {QStringLiteral("/PLAY"), QStringLiteral("E:\\Track02.cda")});
  ASSERT_TRUE(program.waitForStarted(10000));
  const QString display = x.Display();
  QStringList mains;
  ASSERT_TRUE(WaitFor([&] {
    return !(mains = ShownWindows(display, QStringLiteral("^Проигрыватель компакт-дисков")))
                .isEmpty();
  })) << program.readAllStandardError().toStdString();
  // Some of the first part heard, then the key.
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<std::int16_t> heard = Heard(monitor);
    return std::count_if(heard.begin(), heard.end(),
                         [](std::int16_t s) { return std::abs(int{s}) > 64; }) > 2 * 8820;
  }));
  XdoTool(display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), mains.front()});
  XdoTool(display, {QStringLiteral("key"), QStringLiteral("ctrl+Right")});
  // Well inside the second part, which lasts a second from the mark.
  QThread::msleep(600);
  const std::vector<std::int16_t> heard = Heard(monitor);
  program.terminate();
  program.waitForFinished(20000);

  // Where a run of heard frames from `from` on lies in an index part, and back from there, the
  // first heard frame of that part: the frame a play began with.
  const sorvo::test::TestTrack& track = disc.tracks[1];
  const std::int64_t part = 75 * 588;
  const auto firstHeardFrame = [&](std::int64_t from, int index) -> std::int64_t {
    const auto sample = [&](std::int64_t frame) {
      return sorvo::test::TrackSample(track, index * part + frame);
    };
    for (std::int64_t m = 0; m + 32 < part; ++m) {
      bool same = true;
      for (std::int64_t j = 0; j < 32 && same; ++j) {
        same = heard[static_cast<std::size_t>(from + j) * 2] == sample(m + j);
      }
      if (!same) continue;
      while (m > 0 && from > 0 && heard[static_cast<std::size_t>(from - 1) * 2] == sample(m - 1)) {
        --m;
        --from;
      }
      return m;
    }
    return -1;
  };
  // The play's start: the first part from its first loud frame on.
  const auto loud = std::find_if(heard.begin(), heard.end(),
                                 [](std::int16_t s) { return std::abs(int{s}) > 64; });
  const std::int64_t started =
      firstHeardFrame(static_cast<std::int64_t>(loud - heard.begin()) / 2 + 16, 0);
  ASSERT_GE(started, 0) << "the first part is not heard, bit for bit";
  // The jump: the second part at the end of the recording.
  std::int64_t end = static_cast<std::int64_t>(heard.size() / 2) - 64;
  while (end > 0 && std::abs(int{heard[static_cast<std::size_t>(end) * 2]}) <= 64) --end;
  const std::int64_t landed = firstHeardFrame(end - 64, 1);
  ASSERT_GE(landed, 0) << "the second part is not heard, bit for bit";
  // The server leaves out the first milliseconds of a stream that starts or starts again, at
  // the play's start as after the jump: what the jump itself missed is the difference.
  std::cout << "the real program at the monitor: the play's first frame heard " << started
            << ", after Ctrl+Right the mark's frame " << landed << "\n";
  EXPECT_LT(std::abs(landed - started), 588) << "more than 1/75 s from the mark";
}

}  // namespace
