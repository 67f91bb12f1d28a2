#include "player/mainf.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QThread>

#include "lookup/covers.h"
#include "platform/application.h"
#include "platform/launchfeedback.h"
#include "platform/registry.h"

namespace sorvo::player {

using platform::RunCommand;

TMainF::TMainF(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), arguments_(arguments) {
  Status = new PlayerStatus(this);
  RegisterPlayerMessages();
  ui::BuildMainWindow(*this, *this);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  // A tick must never come early: the seconds played are counted down to whole seconds, so a tick
  // a few milliseconds early would read one second less.
  Timer1->setTimerType(Qt::PreciseTimer);
  Advance = std::make_unique<TrackAdvance>();
  Timer2 = new QTimer(this);
  Timer2->setInterval(1000);
  Timer3 = new QTimer(this);
  Timer3->setInterval(350);
  Timer4 = new QTimer(this);
  Timer4->setInterval(1000);
  // The poll's and the blink's ticks start the CD check's timer afresh (CheckDiscOnTick). Both it
  // and the blink keep to their interval exactly, as the poll does: a coarse timer may come up
  // to 5% early, which would put the check's own wake-up before the tick that should carry it.
  Timer2->setTimerType(Qt::PreciseTimer);
  Timer4->setTimerType(Qt::PreciseTimer);
  Timer4->start();

  Random.seed(std::random_device{}());
  Sleep = [](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); };

  messageWindow_ = new platform::MessageWindow(ui::kMainWindowClassName.toStdString(),
                                               ui::kMainWindowCaption.toStdString(), this);
  messageWindow_->OnMessage = [this](platform::UINT msg, platform::WPARAM w, platform::LPARAM l) {
    RunCommand([&] { WndProc(msg, w, l); });
  };
  messageWindow_->OnOpenImage = [this](const std::string& path) {
    RunCommand([&] { OpenImage(path); });
  };
  messageWindow_->OnBringToFront = [this](const handover::FrontFrame& launch) {
    if (playsWithoutWindow_) show();
    platform::ComeForwardForLaunch(*this, launch);
  };

  // Looked at once the command that changed the state has ended: a step through the order
  // passes no state on its way, yet the run's end or a stop leaves it for good.
  connect(Status, &PlayerStatus::StateChanged, this, [this](PlayState state) {
    if (playsWithoutWindow_ && !IsPlaying(state)) {
      QTimer::singleShot(0, this, [this] { EndIfNoLongerPlaying(); });
    }
  });

  // The title line follows the disc and its description; the display of the current track
  // draws it with the rest of the track's panels.
  connect(Status, &PlayerStatus::DiscChanged, this, [this] { ShowTitle(); });

  BindHandlers();
  FormCreate();
}

TMainF::~TMainF() {
  FormDestroy();
  // The play list window is a top-level window of its own.
  delete PlayListF.data();
  // The drive box goes before the tool bar that holds it: the bar would first hand it back
  // without a parent, and the box would lay out its list again in another font only to be
  // deleted, the largest part of closing the program.
  delete cbxDrives;
  cbxDrives = nullptr;
  // Its timer's binding calls back into this window.
  Advance.reset();
}

void TMainF::Quit() {
  quitting_ = true;
  close();
}

void TMainF::closeEvent(QCloseEvent* event) {
  if (!closed_ && !quitting_ && !playsWithoutWindow_ && !StopOnExit && IsPlaying(Status->State())) {
    // "Stop at exit" off: the drive plays to the end of the run although the window goes. The
    // sound is the program's own, so the program stays, without a window, until the run ends.
    event->ignore();
    PlayOnWithoutWindow();
    return;
  }
  if (!closed_) {
    closed_ = true;
    // On the way out the application closes its remaining windows, the play list among them,
    // before the settings are written: what they record is the play list open at this moment.
    playListOpenAtClose_ = PlayListExists();
    RunCommand([this] { FormClose(); });
  }
  event->accept();
  // A hidden window's closing is no last window closed: the program ends here.
  if (playsWithoutWindow_) {
    playsWithoutWindow_ = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  }
}

void TMainF::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!playsWithoutWindow_) return;
  // Back on screen (a later start, the media controls' Raise): the program is a window again.
  playsWithoutWindow_ = false;
  if (PlayListExists()) PlayListF->show();
}

void TMainF::PlayOnWithoutWindow() {
  playsWithoutWindow_ = true;
  // Hidden, not closed: the play list window stays open for the window's return and for the
  // settings written at the end.
  if (PlayListExists()) PlayListF->hide();
  hide();
}

void TMainF::EndIfNoLongerPlaying() {
  if (playsWithoutWindow_ && !IsPlaying(Status->State())) close();
}

void TMainF::SetStatusText(int panel, const QString& text) {
  StBar->SetPanelText(panel, text);
}

QString TMainF::StatusText(int panel) const {
  return StBar->PanelText(panel);
}

void TMainF::ShowPlayState(PlayState state) {
  Status->SetState(state);
  SetStatusText(kStatePanel, StateWord(state));
}

void TMainF::PublishStatus() {
  TrackFacts track;
  Abilities can;
  const bool hasDisc = !NoDisc && CD != nullptr && DeviceID != -1;
  if (hasDisc) {
    track.discIdent = CD->Ident;
    track.artist = CD->Artist();
    track.album = CD->Album();
    track.coverFile = lookup::KeptCoverFile(CD->Ident);
    // Play needs a live entry of the order, as its key does.
    can.canPlay = LastLivePosition() > 0;
    can.canPause = true;
  }
  if (hasDisc && HasCurrentTrack()) {
    disc::TCDTrack& current = CD->Tracks.Items(CurrentTrackIndex());
    track.position = CurrentIndex;
    track.trackNumber = CurrentTrackIndex() + 1;
    track.title = current.Title();
    track.startMs = current.StartPos();
    track.lengthMs = current.Length();
    // Next and Previous act as their keys do: at either end of the order only continuous play
    // goes on, into the other end.
    can.canGoNext = CurrentIndex < LastLivePosition() || RepeatOn;
    can.canGoPrevious = CurrentIndex > 1 || RepeatOn;
    can.canSeek = true;
  }
  Status->SetDevice(DeviceID);
  Status->SetShownSeconds(Slider->Value());
  Status->SetModes(RepeatOn, ShuffleOn);
  Status->SetAbilities(can);
  Status->SetTrack(track);
}

void TMainF::BindHandlers() {
  // Every command runs under the default error handler: an error ends the command, is shown,
  // and the player goes on.
  const auto bind = [this](QAction* action, void (TMainF::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { RunCommand([&] { (this->*handler)(); }); });
  };
  bind(Previous, &TMainF::PreviousExecute);
  bind(Play, &TMainF::PlayExecute);
  bind(Stop, &TMainF::StopExecute);
  bind(Pause, &TMainF::PauseExecute);
  bind(Next, &TMainF::NextExecute);
  bind(Shuffle, &TMainF::ShuffleExecute);
  bind(RepeatAction, &TMainF::RepeatActionExecute);
  bind(RezhOznak, &TMainF::RezhOznakExecute);
  bind(Eject, &TMainF::EjectExecute);
  bind(ShowPlayList, &TMainF::ShowPlayListExecute);
  bind(RefreshCD, &TMainF::N5Click);
  bind(StopAfterEnd, &TMainF::StopAfterEndExecute);
  bind(SeekToStart, &TMainF::SeekToStartExecute);
  bind(Fwd5Sec, &TMainF::Fwd5SecExecute);
  bind(Rew5Sec, &TMainF::Rew5SecExecute);
  bind(NextIndex, &TMainF::NextIndexExecute);
  bind(PreviousIndex, &TMainF::PreviousIndexExecute);
  bind(Help, &TMainF::N12Click);
  bind(SetPosition, &TMainF::SetPosMIClick);
  bind(N6, &TMainF::N6Click);
  bind(N21, &TMainF::N21Click);
  bind(DiscPropMI, &TMainF::DiscPropMIClick);
  bind(DiscPropPMI, &TMainF::DiscPropMIClick);
  bind(N8, &TMainF::N8Click);
  bind(TimeElapsedMI, &TMainF::TimeElapsedMIClick);
  bind(TimeElapsedPMI, &TMainF::TimeElapsedMIClick);
  bind(TimeLeftMI, &TMainF::TimeLeftMIClick);
  bind(TimeLeftPMI, &TMainF::TimeLeftMIClick);
  bind(AutoScrollMI, &TMainF::AutoScrollMIClick);
  bind(AutoScrollPMI, &TMainF::AutoScrollMIClick);
  bind(VolMI, &TMainF::VolMIClick);
  bind(N11, &TMainF::N11Click);
  bind(N14, &TMainF::N14Click);

  const auto tick = [this](QTimer* timer, void (TMainF::*handler)()) {
    connect(timer, &QTimer::timeout, this,
            [this, handler] { RunCommand([&] { (this->*handler)(); }); });
  };
  tick(Timer1, &TMainF::Timer1Timer);
  tick(Timer2, &TMainF::Timer2Timer);
  tick(Timer3, &TMainF::Timer3Timer);
  tick(Timer4, &TMainF::Timer4Timer);
  tick(Advance->TrackEndTimer(), &TMainF::TrackEndTimerTimer);

  // The drive box reports only the user's choices, not the program's own selections.
  connect(cbxDrives, qOverload<int>(&QComboBox::activated), this,
          [this](int) { RunCommand([this] { cbxDrivesChange(); }); });

  Label1->OnClick = [this] { RunCommand([this] { Label1Click(); }); };
  TitleST->OnDblClick = [this] { RunCommand([this] { DiscPropMIClick(); }); };
  connect(Label1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { TimePopupMenu->popup(Label1->mapToGlobal(at)); });
  connect(TitleST, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { TitlePopupMenu->popup(TitleST->mapToGlobal(at)); });

  Slider->OnStartTracking = [this](QObject*) { RunCommand([this] { SliderStartTracking(); }); };
  Slider->OnTracking = [this](QObject*) { RunCommand([this] { SliderTracking(); }); };
  Slider->OnStopTracking = [this](QObject*) { RunCommand([this] { SliderStopTracking(); }); };
  Slider->OnCancelTracking = [this](QObject*) { RunCommand([this] { RestoreStateText(); }); };
  Slider->OnMouseDown = [this](QObject*, Qt::MouseButton button, int x, int y) {
    RunCommand([&] { SliderMouseDown(button, x, y); });
  };
  Slider->OnMouseUp = [this](QObject*, Qt::MouseButton button, int x, int y) {
    RunCommand([&] { SliderMouseUp(button, x, y); });
  };
}

}  // namespace sorvo::player
