// Which output a play opens: the sound server's own stream when a server answers, else ALSA.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>

#include "audio/alsaoutput.h"
#include "audio/audiosink.h"
#include "audio/pulseoptions.h"
#include "audio/streamcontrols.h"
#include "diag/diagnostics.h"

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

// The folder of the file that holds this code: the window program, or a test.
std::string OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ChosenOutput), &info) == 0 || info.dli_fname == nullptr) {
    return ".";
  }
  std::string path = info.dli_fname;
  // The program itself is named as it was started, perhaps relative to another folder.
  if (path.empty() || path.front() != '/') {
    std::error_code error;
    path = std::filesystem::read_symlink("/proc/self/exe", error).string();
  }
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The module's entry, loaded once for the process; null with the reason when it cannot be.
PulseSinkOpen LoadPulseModule(const std::string& folder, std::string& error) {
  static std::mutex mutex;
  static PulseSinkOpen entry = nullptr;
  static std::string failure;
  const std::lock_guard lock(mutex);
  if (entry == nullptr && failure.empty()) {
    const std::string path = (folder.empty() ? OwnFolder() : folder) + "/" + kPulseModuleName;
    // Never unloaded: the streams it opens live in its code.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = dlerror();
      failure = "the sound server's output cannot be loaded: " + std::string(why ? why : path);
    } else {
      entry = reinterpret_cast<PulseSinkOpen>(dlsym(module, kPulseSinkOpenSymbol));
      if (entry == nullptr) failure = "the sound server's output in " + path + " has no entry";
    }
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
