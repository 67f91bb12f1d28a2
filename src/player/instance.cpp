// One running instance: a later start hands its command line to the running one through two
// registered messages and ends.
#include <stdexcept>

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

void SendCommandLine(const platform::WindowHandle& window, const QString& aSwitch,
                     const QString& path) {
  RegisterPlayerMessages();
  const QString command = aSwitch.toUpper();
  if (command == QStringLiteral("/DRIVE")) {
    if (path.isEmpty()) return;  // no drive letter to pass on
    platform::PostMessage(window, UM_PlayDrive, 0,
                          100 * static_cast<platform::LPARAM>(path[0].unicode()));
    return;
  }
  if (command != QStringLiteral("/PLAY") && command != QStringLiteral("/GOTO")) return;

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
  platform::PostMessage(window, UM_SetTrack, command == QStringLiteral("/PLAY") ? 1 : 0,
                        track + 100 * static_cast<platform::LPARAM>(path[0].unicode()));
}

bool IsFirstInstance(const QStringList& arguments) {
  const platform::WindowHandle running = platform::FindWindow(
      ui::kMainWindowClassName.toStdString(), ui::kMainWindowCaption.toStdString());
  if (!running) return true;
  if (arguments.size() > 1) {
    SendCommandLine(running, arguments[arguments.size() - 2], arguments[arguments.size() - 1]);
  }
  platform::SetForegroundWindow(running);
  return false;
}

}  // namespace sorvo::player
