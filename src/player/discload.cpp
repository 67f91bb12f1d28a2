// Opening the CD audio device for the current drive, loading its disc, and the no-disc state.
#include "device/cdaudio.h"
#include "disc/timetext.h"
#include "platform/application.h"
#include "player/mainf.h"

namespace sorvo::player {

using namespace drives;
using namespace platform;

void TMainF::OpenDevice() {
  const std::string element = DefaultDrive.left(2).toStdString();
  if (DeviceID != -1) device::CloseDevice(DeviceID, true);

  std::int32_t opened = -1;
  if (device::OpenCdAudio(element, opened) != 0) {
    SetNoDisc();
    ShowMessage(QStringLiteral("Не удалось открыть устройство"));
    return;
  }
  DeviceID = opened;

  std::uint32_t present = 0;
  if (device::QueryStatus(DeviceID, MCI_STATUS_MEDIA_PRESENT, present) != 0) return;
  if (present == 0) {
    SetNoDisc();
    return;
  }
  TrayClosed = true;

  std::uint32_t count = 0;
  if (device::QueryStatus(DeviceID, MCI_STATUS_NUMBER_OF_TRACKS, count) == 0) {
    for (std::uint32_t t = 1; t <= count; ++t) {
      std::uint32_t type = 0;
      if (device::QueryTrackStatus(DeviceID, MCI_CDA_STATUS_TYPE_TRACK, t, type) == 0 &&
          type == MCI_CDA_TRACK_AUDIO) {
        LoadDisc();
        return;
      }
    }
  }
  SetNoDisc();
}

void TMainF::LoadDisc() {
  NoDisc = false;
  Timer3->stop();
  // The table of contents blocks the window thread while it is read: show why at once.
  TitleST->setText(QStringLiteral("<просмотр диска>"));
  TitleST->setToolTip(QStringLiteral("<просмотр диска>"));
  TitleST->repaint();

  for (QAction* action :
       {Play, Stop, Pause, Previous, Next, StopAfterEnd, SeekToStart, Shuffle, RepeatAction,
        RezhOznak, DiscPropMI, DiscPropPMI, SetPosition, Fwd5Sec, Rew5Sec}) {
    action->setEnabled(true);
  }

  DiscModelChanging();  // the model is read again below
  if (!CD) CD = std::make_unique<disc::TCD>();
  CD->ReadTOC(DeviceID);
  LoadedIdent = CD->Ident;
  CD->LoadCatalogue();
  ApplyDeemphasis();
  CurrentIndex = 1;
  // A shuffled order always belongs to the disc that is loaded.
  if (ShuffleOn) BuildShuffleOrder();
  // A stored order may begin with removed slots.
  KeepCurrentOnLiveEntry();

  SetStatusText(kDiscLengthPanel, disc::MsToText(CD->Length));
  ShowPlayState(PlayState::Ready);
  Label1->setEnabled(true);
  Slider->setEnabled(true);
  PublishStatus();
  Status->AnnounceDisc();
  ShowCurrentTrack();
  if (PlayListExists()) RefreshPlayList();
  if (AutoPlay) {
    // Play starts where the device stands, which need not be the first position of the active
    // order (a stored or shuffled order, or a track sought before): stand there first.
    SeekToStartExecute();
    PlayExecute();
  }
  // After the start of play: the first lookup loads its module.
  LookUpNewDisc();

  std::uint32_t mode = 0;
  if (device::QueryStatus(DeviceID, MCI_STATUS_MODE, mode) != 0) {
    // Whether the device plays is unknown here: ask once more, and show only what is known.
    ShowDeviceState();
    return;
  }
  if (mode == MCI_MODE_PLAY) {
    Timer1->start();
    ShowPlayState(PlayState::Playing);
  } else if (!ActiveOrder().empty() && ActiveOrder().front() != 1) {
    SeekToStartExecute();
  }
}

void TMainF::SetNoDisc() {
  Timer1->stop();
  NowPlayingDiscGone();
  LoadedIdent = QStringLiteral("00000000");
  DiscModelChanging();  // the model goes away
  CD.reset();
  for (QAction* action : {Play, Stop, Pause, Previous, Next, StopAfterEnd, SeekToStart, Shuffle,
                          RepeatAction, RezhOznak, Fwd5Sec, Rew5Sec, DiscPropMI, DiscPropPMI,
                          SetPosition, NextIndex, PreviousIndex}) {
    action->setEnabled(false);
  }
  Slider->setEnabled(false);
  SetStatusText(kTrackPanel, QStringLiteral("0/0"));
  SetStatusText(kTrackLengthPanel, QStringLiteral("00:00"));
  SetStatusText(kDiscLengthPanel, QStringLiteral("00:00"));
  ShowPlayState(PlayState::Ready);
  Label1->setText(QStringLiteral("00:00"));
  Label1->setEnabled(false);
  Timer2->stop();
  Label1->SetBlank(false);
  if (PlayListExists()) RefreshPlayList();
  NoDisc = true;
  PublishStatus();
  Status->AnnounceDisc();
}

}  // namespace sorvo::player
