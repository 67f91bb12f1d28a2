// The play list window: it exists exactly while its action is checked; the engine refills it
// after every change of the disc or its order and redraws it when the current track changes.
#include "disc/timetext.h"
#include "platform/application.h"
#include "player/mainf.h"
#include "ui/playlistcolor.h"
#include "ui/windowplace.h"

namespace sorvo::player {

using platform::RunCommand;

void TMainF::ShowPlayListExecute() {
  // The window's existence and the action's check mark go together, whoever asks: the action's
  // own trigger has flipped the mark already, a direct call has not.
  const bool show = !PlayListExists();
  ShowPlayList->setChecked(show);
  if (show) {
    // A top-level window of its own, as the program's other windows: creating it does not
    // create the main window's native window before that is shown and placed.
    PlayListF = new ui::TPlayListF();
    // The main window's keys work in this window too, as they do in every window of the
    // program that is not a modal dialog; its own keys are others.
    for (QAction* action : actions()) {
      if (!action->shortcut().isEmpty()) PlayListF->addAction(action);
    }
    BindPlayListHandlers();
    // The stored place and size may be anything the store holds: they are fitted onto the
    // screens first.
    ui::PlaceOnScreens(*PlayListF, QPoint(PlaylistLeft, PlaylistTop),
                       QSize(PlaylistWidth, PlaylistHeight));
    RefreshPlayList();
    PlayListF->show();
    return;
  }
  ui::TPlayListF* window = PlayListF;
  PlaylistTop = window->y();
  PlaylistLeft = window->x();
  PlaylistWidth = window->width();
  PlaylistHeight = window->height();
  PlayListF = nullptr;
  // Also when the window asks for its own closing: it is destroyed once that has completed.
  window->hide();
  window->deleteLater();
}

bool TMainF::PlayListExists() const {
  return !PlayListF.isNull();
}

bool TMainF::PlayListOpenForNextStart() const {
  return closed_ ? playListOpenAtClose_ : PlayListExists();
}

void TMainF::RefreshPlayList() {
  if (!PlayListExists()) return;
  ui::TPlayListF& window = *PlayListF;
  window.ClearRows();
  // Filling clears the selection, and the edit actions follow it.
  for (QAction* action : {window.Up, window.Down, window.Del}) action->setEnabled(false);
  if (!CD) {
    window.ListLengthText = disc::MsToText(0);
    window.LenST->setText(QStringLiteral("0:00/00:00"));
    window.Restore->setEnabled(false);
    return;
  }
  std::uint64_t sum = 0;
  for (int p = 0; p < CD->TrackCount && p < static_cast<int>(CD->Order.size()); ++p) {
    const int t = CD->Order[static_cast<std::size_t>(p)];
    if (t <= 0 || t > CD->Tracks.Count()) continue;
    const std::uint32_t length = CD->Tracks.Items(t - 1).Length();
    window.AddRow(FormatTitle(static_cast<std::uint8_t>(t)), disc::MsToText(length));
    sum += length;
  }
  window.ListLengthText =
      disc::MsToText(static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, UINT32_MAX)));
  window.Restore->setEnabled(CD->CustomOrder);
  PlayListLBClick();
}

void TMainF::RepaintPlayList() {
  if (PlayListExists()) PlayListF->PlayListLB->viewport()->update();
}

int TMainF::PlayListCurrentRow() const {
  if (!CD || CurrentIndex < 1) return -1;
  if (!ShuffleOn) return CurrentIndex - 1;
  if (CurrentIndex > ShuffleOrder.size()) return -1;
  const std::int8_t track = ShuffleOrder[CurrentIndex - 1];
  for (std::size_t r = 0; r < CD->Order.size(); ++r) {
    if (CD->Order[r] == track) return static_cast<int>(r);
  }
  return -1;
}

void TMainF::BindPlayListHandlers() {
  ui::TPlayListF& window = *PlayListF;
  window.Look = [this] {
    ui::PlayListLook look;
    const QPalette palette = PlayListF ? PlayListF->palette() : this->palette();
    look.normalFont = *PlaylistNormalFont;
    look.selectedFont = *PlaylistSelectedFont;
    look.normalColor = ui::ColorFromValue(PlaylistNormalFontColor, palette);
    look.selectedColor = ui::ColorFromValue(PlaylistSelectedFontColor, palette);
    look.oddItems = PlaylistOddItems;
    look.currentRow = PlayListCurrentRow();
    return look;
  };
  const auto bind = [this](std::function<void()>& slot, void (TMainF::*handler)()) {
    slot = [this, handler] { RunCommand([&] { (this->*handler)(); }); };
  };
  bind(window.OnClick, &TMainF::PlayListLBClick);
  bind(window.OnMakeCurrent, &TMainF::PlayListLBDblClick);
  bind(window.OnUp, &TMainF::UpBtnClick);
  bind(window.OnDown, &TMainF::DownBtnClick);
  bind(window.OnDel, &TMainF::DelBtnClick);
  bind(window.OnRestore, &TMainF::RetBtnClick);
  bind(window.OnHelp, &TMainF::HelpTBClick);
  bind(window.OnShow, &TMainF::PlayListLBClick);
  // Closing the window unchecks the action, keeps the bounds and discards the window.
  window.OnClose = [this] {
    RunCommand([this] {
      if (PlayListExists()) ShowPlayListExecute();
    });
  };
}

}  // namespace sorvo::player
