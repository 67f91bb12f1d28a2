// The program's entry. A later start hands the running player its command line and ends; that is
// all a script, a desktop shortcut or a device rule starts it for, and it needs no window. So
// this entry loads nothing but the C++ runtime: the window program (Qt, sound and disc
// libraries) is a module beside the program, loaded into this process only for a first start and
// for command lines that only it can read.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch.h"
#include "diag/diagnostics.h"
#include "handover/client.h"
#include "handover/commandline.h"
#include "handover/frame.h"
#include "handover/programinfo.h"
#include "handover/socketfolder.h"
#include "modules/loadable.h"

namespace {

using namespace sorvo;

// The window program's module: beside the program in a build folder, in
// <prefix>/<libdir>/sorvocdplayer when the program is installed in <prefix>/bin.
constexpr std::string_view kModuleName = SORVO_WINDOW_MODULE;
constexpr std::string_view kInstalledModuleFolder = SORVO_INSTALLED_MODULE_FOLDER;

int RunWindowProgram(int argc, char** argv, const SorvoLaunch& launch) {
  const std::string folder = modules::ProgramFolder();
  const std::string candidates[] = {
      folder + '/' + std::string(kModuleName),
      folder + '/' + std::string(kInstalledModuleFolder) + '/' + std::string(kModuleName)};
  std::string why = std::string(kModuleName) + " is neither beside the program nor in " +
                    std::filesystem::path(candidates[1]).parent_path().string();
  for (const std::string& candidate : candidates) {
    if (::access(candidate.c_str(), F_OK) != 0) continue;
    // Its symbols serve the modules it loads in turn.
    if (void* entry = modules::LoadEntry(candidate, SORVO_PLAYER_MAIN_SYMBOL, why, true))
      return reinterpret_cast<SorvoPlayerMainFunction>(entry)(argc, argv, &launch);
    break;
  }
  diag::Report(diag::Severity::Error, diag::Layer::App,
               "the window program cannot be loaded: " + why);
  return 1;
}

// The folder the program was started in, for the arguments named relative to it.
std::string CurrentFolder() {
  std::vector<char> folder(PATH_MAX);
  return ::getcwd(folder.data(), folder.size()) != nullptr ? std::string(folder.data())
                                                           : std::string();
}

// A start that failed says why on standard error and, where there is a display, in a box.
int Fail(int argc, char** argv, const std::string& why) {
  diag::Report(diag::Severity::Error, diag::Layer::App, why);
  if (!HasDisplay()) return 1;
  RunWindowProgram(argc, argv, SorvoLaunch{-1, why.c_str()});
  return 1;
}

// What the desktop gave this start to end its launch feedback and let its window take the focus:
// the running window comes forward in its place and uses them.
handover::FrontFrame LaunchFeedback() {
  handover::FrontFrame front;
  if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) front.startupId = id;
  if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) front.activationToken = token;
  return front;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Answered here and now: no window, and nothing for a running player.
  if (const std::optional<std::string> info =
          handover::ProgramInfoAnswer(arguments, SORVO_VERSION)) {
    const bool written = std::fwrite(info->data(), 1, info->size(), stdout) == info->size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
  }
  // A disc image to open (a file manager's double click): a running player is told its full
  // path, a first start opens it itself.
  const std::optional<std::string> image =
      arguments.size() == 1 ? handover::ImageArgument(arguments[0], CurrentFolder()) : std::nullopt;
  std::optional<handover::PlainHandOver> plain;
  // A track number that is none is an error only for a running player: a first start says so
  // from its own window.
  std::optional<std::string> commandLineError;
  if (image) {
    plain.emplace();
    if (!handover::IsTransportableImagePath(*image))
      commandLineError = handover::ImageNotHandedOverText();
  } else {
    try {
      plain = handover::ReadPlainCommandLine(arguments);
    } catch (const std::invalid_argument& error) {
      commandLineError = error.what();
      plain.emplace();
    }
  }
  if (!plain) return RunWindowProgram(argc, argv, SorvoLaunch{-1, nullptr});

  const std::string path = handover::SocketPath(std::string(handover::kPlayerWindowClass),
                                                std::string(handover::kPlayerWindowCaption), true);
  // Without a safe folder the window program says why and runs on its own.
  if (path.empty()) return RunWindowProgram(argc, argv, SorvoLaunch{-1, nullptr});

  // Claimed before looking, so that of two starts at the same moment the later one waits until
  // the first one's window listens, and finds it.
  std::string why;
  const handover::NameClaim claim = handover::ClaimWindowName(path, handover::kClaimTimeoutMs, why);
  if (!handover::IsListening(path)) {
    if (claim == handover::NameClaim::Busy) {
      return Fail(argc, argv, handover::StillStartingText(why));
    }
    // The first start: the window program keeps the claim until its window listens.
    const int descriptor =
        claim == handover::NameClaim::Claimed ? handover::TakeWindowNameClaim(path) : -1;
    return RunWindowProgram(argc, argv, SorvoLaunch{descriptor, nullptr});
  }

  if (commandLineError) return Fail(argc, argv, *commandLineError);
  // The message and the request to come forward travel together, so that the running player
  // answers both before it acts on the message.
  std::vector<std::string> frames;
  if (plain->message) frames.push_back(handover::EncodeFrame(*plain->message));
  if (image) frames.push_back(handover::EncodeFrame(handover::OpenFrame{*image}));
  frames.push_back(handover::EncodeFrame(LaunchFeedback()));
  const bool delivered = handover::SendFrames(path, frames, handover::kHandOverTimeoutMs);
  if (!delivered) {
    return Fail(argc, argv, std::string(handover::kNotTakenText));
  }
  return 0;
}
