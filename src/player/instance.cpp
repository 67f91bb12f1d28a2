// One running instance: a later start hands its command line to the running one through two
// registered messages and ends.
#include <iostream>
#include <stdexcept>

#include "diag/diagnostics.h"
#include "player/mainf.h"
#include "ui/mainf_controls.h"

namespace sorvo::player {

platform::UINT UM_SetTrack = 0;
platform::UINT UM_PlayDrive = 0;

void RegisterPlayerMessages() {
  if (UM_SetTrack != 0) return;
  UM_SetTrack = platform::RegisterWindowMessage("UM_SorvoCDPlayer_SetTrack");
  UM_PlayDrive = platform::RegisterWindowMessage("UM_SorvoCDPlayer_PlayDrive");
}

namespace {

// How long a later start waits for a start in progress to build its window, and for the running
// instance to take a message in.
constexpr int kClaimTimeoutMs = 10000;
constexpr int kHandOverTimeoutMs = 5000;

}  // namespace

bool SendCommandLine(const platform::WindowHandle& window, const QString& aSwitch,
                     const QString& path) {
  RegisterPlayerMessages();
  const QString command = aSwitch.toUpper();
  if (command == QStringLiteral("/DRIVE")) {
    if (path.isEmpty()) return true;  // no drive letter to pass on
    return platform::SendMessageTimeout(window, UM_PlayDrive, 0,
                                        100 * static_cast<platform::LPARAM>(path[0].unicode()),
                                        kHandOverTimeoutMs);
  }
  if (command != QStringLiteral("/PLAY") && command != QStringLiteral("/GOTO")) return true;

  // The track number is the two characters in front of a four-character extension ("05" in
  // D:\Track05.cda). A path too short to hold them has no number.
  const qsizetype first = path.size() - 6;
  const QString digits =
      first >= 0 ? path.mid(first, 2) : path.mid(0, std::max<qsizetype>(0, path.size() - 4));
  const bool isNumber = digits.size() == 2 && digits[0].isDigit() && digits[1].isDigit() &&
                        digits[0].unicode() < 128 && digits[1].unicode() < 128;
  if (!isNumber || path.isEmpty()) {
    throw std::invalid_argument(
        QStringLiteral("'%1' не является целым числом").arg(digits).toStdString());
  }
  const platform::LPARAM track = digits.toInt();
  return platform::SendMessageTimeout(
      window, UM_SetTrack, command == QStringLiteral("/PLAY") ? 1 : 0,
      track + 100 * static_cast<platform::LPARAM>(path[0].unicode()), kHandOverTimeoutMs);
}

bool IsFirstInstance(const QStringList& arguments) {
  const std::string className = ui::kMainWindowClassName.toStdString();
  const std::string caption = ui::kMainWindowCaption.toStdString();
  // Claimed before looking, so that of two starts at the same moment the later one waits until
  // the first one's window listens, and finds it.
  std::string why;
  const platform::NameClaim claim =
      platform::ClaimWindowName(className, caption, kClaimTimeoutMs, why);
  const platform::WindowHandle running = platform::FindWindow(className, caption);
  if (!running) {
    if (claim == platform::NameClaim::Busy) {
      throw std::runtime_error("Sorvo CD-Player уже запускается и не отвечает (" + why + ")");
    }
    if (claim == platform::NameClaim::NoFolder) diag::Report(diag::Severity::Warning, why);
    return true;
  }
  bool delivered = true;
  if (arguments.size() > 1) {
    delivered =
        SendCommandLine(running, arguments[arguments.size() - 2], arguments[arguments.size() - 1]);
  }
  delivered = platform::SetForegroundWindow(running, kHandOverTimeoutMs) && delivered;
  if (!delivered) {
    throw std::runtime_error(
        "Запущенная программа Sorvo CD-Player не приняла командную строку: она не ответила");
  }
  return false;
}

}  // namespace sorvo::player
