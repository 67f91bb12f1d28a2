// Disc changes and drive switching: a later start's messages, the door, the re-read command, the
// periodic CD check and the drive box. Every change of disc or drive ends in OpenDevice or
// SetNoDisc.
#include <optional>

#include "device/cdaudio.h"
#include "drives/drivetable.h"
#include "platform/application.h"
#include "player/mainf.h"

namespace sorvo::player {

using namespace drives;
using namespace platform;

namespace {

// The drive root ("D:\") that a message's lParam names by 100 × the character code of its
// letter. The letter keeps its case. A message from another process may carry anything: a code
// that is no ASCII letter names no drive, and such a message is dropped rather than sending the
// player to a nonsense drive.
std::optional<QString> DriveOfMessage(const LPARAM lParam) {
  const LPARAM code = lParam / 100;
  const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
  if (!letter) return std::nullopt;
  return QString(QChar(static_cast<char16_t>(code))) + QStringLiteral(":\\");
}

// Whether the periodic CD check ticks: a timer at interval 0 is switched on but never fires, as
// the settings allow ("CD Check interval" 0).
bool CdCheckRunning(const QTimer& timer) {
  return timer.isActive() && timer.interval() > 0;
}

}  // namespace

void TMainF::WndProc(const UINT msg, const WPARAM wParam, const LPARAM lParam) {
  // Only the two registered messages reach the player; anything else is not for it.
  if (msg != UM_SetTrack && msg != UM_PlayDrive) return;
  const std::optional<QString> drive = DriveOfMessage(lParam);
  if (!drive) return;
  SwitchDrive(*drive);

  if (msg == UM_PlayDrive) {
    PlayExecute();
    return;
  }

  // The set-track message. Without a loaded disc there is no order to search, and a track
  // number the disc does not have names no position: the drive switch then stands alone.
  if (NoDisc || !CD) return;
  const int track = static_cast<int>(lParam % 100);
  if (track < 1 || track > CD->TrackCount) return;

  std::optional<std::uint8_t> position;
  if (!ShuffleOn && !CD->CustomOrder) {
    position = static_cast<std::uint8_t>(track);
  } else {
    // A removed track stands nowhere in the order and is not found.
    const std::vector<std::int8_t>& order = ActiveOrder();
    const std::size_t searched = std::min<std::size_t>(CD->TrackCount, order.size());
    for (std::size_t i = 0; i < searched; ++i) {
      if (order[i] == track) {
        position = static_cast<std::uint8_t>(i + 1);
        break;
      }
    }
  }
  if (!position) return;
  GoToPosition(*position);
  if (wParam != 0) PlayExecute();
}

void TMainF::SwitchDrive(const QString& drive) {
  // The drive that is already current is neither stopped nor read again (letter case counts).
  if (drive == DefaultDrive) return;
  if (!NoDisc) StopExecute();
  DefaultDrive = drive;
  int entry = -1;
  for (int i = 0; i < cbxDrives->count(); ++i) {
    if (cbxDrives->itemText(i).compare(drive, Qt::CaseInsensitive) == 0) {
      entry = i;
      break;
    }
  }
  cbxDrives->setCurrentIndex(entry);
  OpenDevice();
}

void TMainF::OpenImage(const std::string& path) {
  std::string reason;
  const char letter = DriveTable::Instance().AddImage(path, reason);
  if (letter == 0) {
    ShowMessage(QStringLiteral("Не удалось открыть образ диска: ") +
                QString::fromStdString(reason));
    return;
  }
  // A new drive takes its place in the drive box in letter order, as the box lists the drives.
  const QString root = QString(QChar::fromLatin1(letter)) + QStringLiteral(":\\");
  if (cbxDrives->findText(root, Qt::MatchFixedString) < 0) {
    int at = 0;
    while (at < cbxDrives->count() &&
           cbxDrives->itemText(at).compare(root, Qt::CaseInsensitive) < 0)
      ++at;
    cbxDrives->insertItem(at, root);
  }
  WndProc(UM_PlayDrive, 0, 100 * static_cast<LPARAM>(letter));
}

void TMainF::OpenDoor() {
  // A drive without a motorised tray still leaves the disc behind: the result is not looked at.
  device::SetDoor(DeviceID, true);
  SetNoDisc();
  TrayClosed = false;
}

void TMainF::CloseDoor() {
  device::SetDoor(DeviceID, false);
  TrayClosed = true;
  // The periodic check loads the disc on one of its next ticks; without it, give the drive time
  // to spin up and read it here.
  if (CdCheckRunning(*Timer4)) return;
  Sleep(2500);
  OpenDevice();
}

void TMainF::EjectExecute() {
  // The time may be blinking after a pause.
  Timer2->stop();
  Label1->SetBlank(false);
  if (TrayClosed) {
    OpenDoor();
  } else {
    CloseDoor();
  }
}

void TMainF::N6Click() {
  OpenDoor();
}

void TMainF::N21Click() {
  CloseDoor();
}

void TMainF::N5Click() {
  OpenDevice();
}

void TMainF::Timer4Timer() {
  if (Timer4->interval() <= 0) return;  // "CD Check interval" 0: the check never runs
  discCheckClock_.start();
  std::uint32_t present = 0;
  if (device::QueryStatus(DeviceID, MCI_STATUS_MEDIA_PRESENT, present) != 0) return;
  if (present != 0) {
    // Same disc taken out and put back after the no-disc state: "00000000" differs, so it loads.
    std::string identity;
    if (device::QueryInfo(DeviceID, MCI_INFO_MEDIA_IDENTITY, 32, identity) == 0 &&
        QString::fromStdString(identity) != LoadedIdent) {
      OpenDevice();
    }
    return;
  }
  if (!NoDisc) SetNoDisc();
}

void TMainF::CheckDiscOnTick() {
  if (!Timer4->isActive()) return;
  // The ticks come a second apart: the check runs at the tick nearest the end of its interval.
  constexpr qint64 kHalfTickMs = 500;
  if (!discCheckClock_.isValid() || discCheckClock_.elapsed() + kHalfTickMs >= Timer4->interval()) {
    Timer4Timer();
  }
  if (Timer4->isActive()) Timer4->start();
}

void TMainF::cbxDrivesChange() {
  device::Stop(DeviceID, true);
  DefaultDrive = cbxDrives->currentText();
  OpenDevice();
}

}  // namespace sorvo::player
