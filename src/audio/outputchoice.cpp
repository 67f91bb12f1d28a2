// Which output a play opens: the sound server's own stream when a server answers, else ALSA.

#include <cstdlib>
#include <mutex>
#include <string_view>

#include "audio/alsaoutput.h"
#include "audio/audiosink.h"
#include "audio/pulseoptions.h"
#include "audio/streamcontrols.h"
#include "diag/diagnostics.h"
#include "modules/loadable.h"

namespace sorvo::audio {
namespace {

enum class Choice { Automatic, Pulse, Alsa };

Choice ChosenOutput() {
  const char* output = std::getenv("SORVOCDPLAYER_OUTPUT");
  const std::string_view asked = output != nullptr ? output : "";
  if (asked == "pulse") return Choice::Pulse;
  if (asked == "alsa") return Choice::Alsa;
  if (!asked.empty()) {
    // Told once, not at every play.
    static std::mutex mutex;
    static std::string told;
    const std::lock_guard lock(mutex);
    if (told != asked) {
      told = asked;
      diag::Report(diag::Severity::Warning, diag::Layer::Audio,
                   "SORVOCDPLAYER_OUTPUT=" + told +
                       " is neither \"pulse\" nor \"alsa\"; the output is chosen as without it");
    }
  }
  const char* device = std::getenv("SORVOCDPLAYER_ALSA_DEVICE");
  return device != nullptr && *device != '\0' ? Choice::Alsa : Choice::Automatic;
}

// The module's entry, loaded once for the process; null with the reason when it cannot be.
PulseSinkOpen LoadPulseModule(const std::string& folder, std::string& error) {
  static std::mutex mutex;
  static PulseSinkOpen entry = nullptr;
  static std::string failure;
  const std::lock_guard lock(mutex);
  if (entry == nullptr && failure.empty()) {
    // Beside the file that holds this code: the window program, or a test.
    const std::string path =
        (folder.empty() ? modules::FolderOf(reinterpret_cast<const void*>(&ChosenOutput))
                        : folder) +
        "/" + kPulseModuleName;
    // Never unloaded: the streams it opens live in its code.
    std::string why;
    entry = reinterpret_cast<PulseSinkOpen>(modules::LoadEntry(path, kPulseSinkOpenSymbol, why));
    if (entry == nullptr) failure = "the sound server's output is not there: " + why;
  }
  error = failure;
  return entry;
}

std::unique_ptr<AudioSink> OpenPulse(const std::string& folder, std::string& error) {
  const PulseSinkOpen open = LoadPulseModule(folder, error);
  if (open == nullptr) return nullptr;
  PulseSinkOptions options;
  options.applicationName = "Sorvo CD-Player";
  options.iconName = "sorvocdplayer";
  options.mediaName = StreamMediaName();
  options.volume = RequestedStreamVolume();
  options.volumeChanged = NotifyStreamVolumeChanged;
  return std::unique_ptr<AudioSink>(open(&options, &error));
}

}  // namespace

AudioSinkFactory DefaultSinks(std::string pulseModuleFolder) {
  return [folder = std::move(pulseModuleFolder)](std::string& error) {
    const Choice choice = ChosenOutput();
    std::unique_ptr<AudioSink> sink;
    if (choice != Choice::Alsa) {
      sink = OpenPulse(folder, error);
      // Without a server (or its library) the sound card is played through ALSA, as the
      // session's sound goes where no server runs.
      if (!sink && choice == Choice::Automatic) {
        const std::string pulseError = error;
        sink = AlsaSinks()(error);
        if (!sink) error = pulseError + "; " + error;
      }
    } else {
      sink = AlsaSinks()(error);
    }
    return JoinStreamControls(std::move(sink));
  };
}

}  // namespace sorvo::audio
