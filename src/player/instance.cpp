// One running instance: a later start hands its command line to the running one through two
// registered messages and ends.
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "diag/diagnostics.h"
#include "handover/commandline.h"
#include "player/mainf.h"
#include "ui/mainf_controls.h"

namespace sorvo::player {

platform::UINT UM_SetTrack = 0;
platform::UINT UM_PlayDrive = 0;

void RegisterPlayerMessages() {
  if (UM_SetTrack != 0) return;
  UM_SetTrack = platform::RegisterWindowMessage(std::string(handover::kSetTrackMessage));
  UM_PlayDrive = platform::RegisterWindowMessage(std::string(handover::kPlayDriveMessage));
}

bool SendCommandLine(const platform::WindowHandle& window, const QString& aSwitch,
                     const QString& path) {
  RegisterPlayerMessages();
  const std::optional<handover::PostFrame> message =
      handover::CommandLineMessage(aSwitch.toUpper().toStdU16String(), path.toStdU16String());
  if (!message) return true;
  return platform::SendMessageTimeout(window, platform::RegisterWindowMessage(message->name),
                                      message->wParam, message->lParam,
                                      handover::kHandOverTimeoutMs);
}

bool IsFirstInstance(const QStringList& arguments) {
  const std::string className = ui::kMainWindowClassName.toStdString();
  const std::string caption = ui::kMainWindowCaption.toStdString();
  // Claimed before looking, so that of two starts at the same moment the later one waits until
  // the first one's window listens, and finds it.
  std::string why;
  const platform::NameClaim claim =
      platform::ClaimWindowName(className, caption, handover::kClaimTimeoutMs, why);
  const platform::WindowHandle running = platform::FindWindow(className, caption);
  if (!running) {
    if (claim == platform::NameClaim::Busy) {
      throw std::runtime_error(handover::StillStartingText(why));
    }
    if (claim == platform::NameClaim::NoFolder)
      diag::Report(diag::Severity::Warning, diag::Layer::Player, why);
    return true;
  }
  bool delivered = true;
  if (arguments.size() > 1) {
    delivered =
        SendCommandLine(running, arguments[arguments.size() - 2], arguments[arguments.size() - 1]);
  }
  delivered = platform::SetForegroundWindow(running, handover::kHandOverTimeoutMs) && delivered;
  if (!delivered) {
    throw std::runtime_error(std::string(handover::kNotTakenText));
  }
  return false;
}

}  // namespace sorvo::player
