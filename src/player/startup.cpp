// Creation and end of the main window: settings, drive box, drive choice, and the orderly end.
#include <QDir>
#include <QFile>

#include "device/cdaudio.h"
#include "drives/drivetable.h"
#include "platform/application.h"
#include "platform/programfiles.h"
#include "player/mainf.h"
#include "ui/windowplace.h"

namespace sorvo::player {

void TMainF::FormCreate() {
  platform::SetHelpFile(platform::ProgramFile(QStringLiteral("sorvocdplayer.hlp")));
  DeviceID = -1;
  PlaylistNormalFont = std::make_unique<QFont>();
  PlaylistSelectedFont = std::make_unique<QFont>();
  NoDisc = true;
  StartupShuffle = false;
  ReadSettings();  // opens the key, reads every value with its fallback, closes the key
  // The stored place may lie off every screen that exists now.
  ui::MoveOntoScreens(*this, pos());

  SavedShowTimeLeft = ShowTimeLeft;
  SavedShuffle = StartupShuffle;
  SavedForcePlay = ForcePlay;
  SavedRepeat = RepeatOn;

  StopAfterEnd->setChecked(false);
  FillDriveList();
  ApplySettings();
  // Shuffle can be switched on before any disc is read: its order is built when a disc loads.
  if (StartupShuffle) ShuffleExecute();

  if (arguments_.size() < 2) {
    ChooseDrive();
    return;
  }
  // A start with a command line: the posted message chooses the drive once the loop runs.
  DefaultDrive.clear();
  platform::RunCommand([this] {
    SendCommandLine(messageWindow_->Handle(), arguments_[arguments_.size() - 2],
                    arguments_[arguments_.size() - 1]);
  });
}

void TMainF::FillDriveList() {
  // The drive box lists the CD drives in the system's order, as root paths such as D:\.
  const std::string buffer = drives::GetLogicalDriveStrings(256);
  std::string path;
  for (std::size_t i = 0; i < buffer.size() && i < 255; ++i) {
    if (buffer[i] != '\0') {
      path += buffer[i];
      continue;
    }
    if (drives::GetDriveType(path) == drives::DRIVE_CDROM) {
      cbxDrives->addItem(QString::fromStdString(path));
    }
    path.clear();
    if (i + 1 >= buffer.size() || buffer[i + 1] == '\0') break;
  }
  cbxDrives->setCurrentIndex(-1);
}

void TMainF::ChooseDrive() {
  // A drive that already plays wins, whoever started it.
  for (int i = 0; i < cbxDrives->count(); ++i) {
    const QString entry = cbxDrives->itemText(i);
    std::int32_t probe = -1;
    if (device::OpenCdAudio(entry.toStdString(), probe) != 0) continue;
    std::uint32_t mode = 0;
    const bool playing = device::QueryStatus(probe, drives::MCI_STATUS_MODE, mode) == 0 &&
                         mode == drives::MCI_MODE_PLAY;
    device::CloseDevice(probe, true);
    if (playing) {
      DefaultDrive = entry;
      cbxDrives->setCurrentIndex(i);
      OpenDevice();
      break;
    }
  }
  if (!NoDisc) return;

  int saved = -1;
  for (int i = 0; i < cbxDrives->count(); ++i) {
    if (cbxDrives->itemText(i).compare(DefaultDrive, Qt::CaseInsensitive) == 0) {
      saved = i;
      break;
    }
  }
  if (!DefaultDrive.isEmpty() && saved > 0) {
    cbxDrives->setCurrentIndex(saved);
  } else {
    cbxDrives->setCurrentIndex(cbxDrives->count() > 0 ? 0 : -1);
    DefaultDrive = cbxDrives->currentText();
  }
  OpenDevice();
}

void TMainF::FormClose() {
  if (DeviceID == -1) return;
  if (StopOnExit) device::Stop(DeviceID, true);
  device::CloseDevice(DeviceID, false);
  if (!DeleteNpOnExit) {
    WriteNowPlaying(true);
  } else if (QFile::exists(NpFileName)) {
    QFile::remove(NpFileName);
  }
}

void TMainF::FormDestroy() {
  platform::RunCommand([this] { WriteSettings(); });
  PlaylistNormalFont.reset();
  PlaylistSelectedFont.reset();
  DiscModelChanging();  // the model goes away
  CD.reset();
}

}  // namespace sorvo::player
