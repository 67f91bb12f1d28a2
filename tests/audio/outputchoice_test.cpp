// Which output a play opens, and the stream controls over whichever it is: the sound server's
// stream when a server answers (its module loaded from beside the program), ALSA otherwise or when
// asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "audio/audiosink.h"
#include "audio/streamcontrols.h"
#include "diag/diagnostics.h"
#include "support/privatepulse.h"

namespace sorvo::audio {
namespace {

class OutputChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pulse_.Error().isEmpty()) << pulse_.Error().toStdString(); }
  void TearDown() override {
    unsetenv("SORVOCDPLAYER_OUTPUT");
    unsetenv("SORVOCDPLAYER_ALSA_DEVICE");
    SetStreamMediaName("");
  }
  static void Set(const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }

  test::PrivatePulse pulse_;
};

TEST_F(OutputChoiceTest, TheServersStreamWhenOneAnswersElseALSAOrWhatIsAskedFor) {
  struct Case {
    const char* output;
    const char* alsaDevice;
    bool server;
    bool pulse;  // a stream of the server (it has a volume), else ALSA's null device
  };
  for (const Case c : {Case{nullptr, nullptr, true, true}, Case{"pulse", "null", true, true},
                       Case{"alsa", "null", true, false}, Case{nullptr, "null", true, false},
                       Case{"bogus", nullptr, true, true}, Case{nullptr, "null", false, false}}) {
    SCOPED_TRACE(testing::Message()
                 << "output " << (c.output ? c.output : "unset") << ", device "
                 << (c.alsaDevice ? c.alsaDevice : "unset") << ", server " << c.server);
    Set("SORVOCDPLAYER_OUTPUT", c.output);
    Set("SORVOCDPLAYER_ALSA_DEVICE", c.alsaDevice);
    if (!c.server) pulse_.Stop();
    std::string error;
    const auto sink = DefaultSinks()(error);
    ASSERT_TRUE(sink) << error;
    EXPECT_EQ(sink->Volume().has_value(), c.pulse);
    EXPECT_EQ(StreamVolume().has_value(), c.pulse);
  }
}

TEST_F(OutputChoiceTest, AskedForTheServerWithoutOneAPlayFailsSayingSo) {
  pulse_.Stop();
  Set("SORVOCDPLAYER_OUTPUT", "pulse");
  std::string error;
  EXPECT_FALSE(DefaultSinks()(error));
  EXPECT_NE(error.find("no sound server answers"), std::string::npos) << error;

  // Without a choice, ALSA is tried after the server: a failure names both.
  unsetenv("SORVOCDPLAYER_OUTPUT");
  Set("SORVOCDPLAYER_ALSA_DEVICE", nullptr);
  error.clear();
  if (const auto sink = DefaultSinks()(error)) {
    EXPECT_FALSE(sink->Volume().has_value());
  } else {
    EXPECT_NE(error.find("no sound server answers"), std::string::npos) << error;
    EXPECT_NE(error.find("sound device"), std::string::npos) << error;
  }
}

TEST_F(OutputChoiceTest, AnUnknownChoiceIsToldAndIgnored) {
  const diag::Capture capture;
  Set("SORVOCDPLAYER_OUTPUT", "jack");
  std::string error;
  ASSERT_TRUE(DefaultSinks()(error)) << error;
  bool told = false;
  for (const auto& entry : capture.Entries()) told |= entry.text.find("jack") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST_F(OutputChoiceTest, TheStreamControlsNameAndSetTheOpenStream) {
  SetStreamMediaName("Первая");
  std::string error;
  const auto sink = DefaultSinks()(error);
  ASSERT_TRUE(sink) << error;
  EXPECT_TRUE(pulse_.Pactl({"list", "sink-inputs"}).contains("media.name = \"Первая\""));
  SetStreamMediaName("Вторая");
  EXPECT_TRUE(test::WaitUntilTrue([&] {
    return pulse_.Pactl({"list", "sink-inputs"}).contains("media.name = \"Вторая\"");
  }));

  EXPECT_TRUE(SetStreamVolume(0.25));
  EXPECT_DOUBLE_EQ(StreamVolume().value_or(-1), 0.25);
  EXPECT_TRUE(test::WaitUntilTrue([&] {
    return pulse_.Pactl({"list", "sink-inputs"}).contains(" 25% ");
  }));

  // ALSA has no volume of its own: the controls say so.
  Set("SORVOCDPLAYER_OUTPUT", "alsa");
  Set("SORVOCDPLAYER_ALSA_DEVICE", "null");
  const auto alsa = DefaultSinks()(error);
  ASSERT_TRUE(alsa) << error;
  EXPECT_FALSE(alsa->SetVolume(0.5));
  EXPECT_FALSE(alsa->Volume());
}

}  // namespace
}  // namespace sorvo::audio
