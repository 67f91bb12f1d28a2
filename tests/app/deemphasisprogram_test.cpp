// The real program plays a marked track of a disc image de-emphasised: started with the image as
// a drive and asked to play that track, it gives the private sound server's monitor a sweep of
// tones from 20 Hz to 20 kHz that follows the de-emphasis curve within 0.1 dB.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "support/image_testdisc.h"
#include "support/imageprogram.h"
#include "support/privatepulse.h"

namespace {

TEST(DeemphasisProgramTest, AMarkedTrackReachesTheSoundServerDeemphasised) {
  sorvo::test::PrivatePulse pulse;
  ASSERT_TRUE(pulse.Error().isEmpty()) << pulse.Error().toStdString();
  const std::vector<double> steps = {20, 50, 100, 500, 1000, 3000, 6000, 10000, 15000, 20000};
  sorvo::test::TestImage disc;
  disc.tracks = {{.sectors = 75, .hz = 441},
                 {.sectors = 300, .preEmphasis = true, .sweepHz = steps},
                 {.sectors = 75, .hz = 0}};
  const sorvo::test::ImageProgram start(pulse, disc);

  const sorvo::test::MonitorRecording monitor;
  QProcess program;
  start.Start(program, {QStringLiteral("/PLAY"), QStringLiteral("E:\\Track02.cda")});
  ASSERT_TRUE(program.waitForStarted(10000));

  // What the server played, from its first sound on, once the marked track has played out.
  const std::size_t needed = 300 * 588 + 44100 / 2;
  std::vector<std::int16_t> heard;
  const QDeadlineTimer deadline(40000);
  for (;;) {
    heard.clear();
    for (const auto& piece : monitor.Pieces()) {
      heard.insert(heard.end(), piece.samples.begin(), piece.samples.end());
    }
    const auto first = std::find_if(heard.begin(), heard.end(),
                                    [](std::int16_t s) { return std::abs(int{s}) > 64; });
    heard.erase(heard.begin(), heard.begin() + (first - heard.begin()) / 2 * 2);
    if (heard.size() / 2 >= needed) break;
    ASSERT_FALSE(deadline.hasExpired()) << "the track was not heard";
    ASSERT_EQ(QProcess::Running, program.state()) << program.readAllStandardError().toStdString();
    QThread::msleep(100);
  }
  program.terminate();
  program.waitForFinished(20000);

  const std::int64_t part = 300 * 588 / static_cast<std::int64_t>(steps.size());
  double worst = 0;
  for (std::size_t step = 0; step < steps.size(); ++step) {
    // 0.2 s in the middle of each step: whole periods of every tone.
    const std::int64_t from = static_cast<std::int64_t>(step) * part + part / 2 - 4410;
    const double deviation =
        sorvo::test::DeemphasisDeviation(disc.tracks[1], from, heard, from, steps[step]);
    EXPECT_LT(std::abs(deviation), 0.1) << steps[step] << " Hz";
    worst = std::max(worst, std::abs(deviation));
  }
  std::cout << "the real program at the monitor, largest deviation from the curve: " << worst
            << " dB\n";
}

}  // namespace
