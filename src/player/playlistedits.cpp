// The play list window's handlers: the length label, making a row current, and the edits of the
// disc's own order (move up, move down, remove, restore), each written to the catalogue at once.
#include <algorithm>

#include "disc/timetext.h"
#include "help/help.h"
#include "platform/application.h"
#include "player/mainf.h"

namespace sorvo::player {

namespace {

std::uint32_t TrackLength(disc::TCD& cd, int track) {
  return track >= 1 && track <= cd.Tracks.Count() ? cd.Tracks.Items(track - 1).Length() : 0;
}

int OrderAt(const disc::TCD& cd, int row) {
  return row >= 0 && row < static_cast<int>(cd.Order.size())
             ? cd.Order[static_cast<std::size_t>(row)]
             : -1;
}

}  // namespace

void TMainF::PlayListLBClick() {
  if (!PlayListExists() || !CD) return;
  ui::TPlayListF& window = *PlayListF;
  const std::vector<int> selected = window.SelectedRows();
  if (selected.empty()) {
    window.LenST->setText(QStringLiteral("0:00/") + window.ListLengthText);
    for (QAction* action : {window.Del, window.Up, window.Down}) action->setEnabled(false);
    return;
  }
  window.Del->setEnabled(true);
  if (selected.size() == 1) {
    const int r = window.CurrentRow();
    window.LenST->setText(disc::MsToText(TrackLength(*CD, OrderAt(*CD, r))) + u'/' +
                          window.ListLengthText);
    window.Up->setEnabled(r > 0);
    window.Down->setEnabled(r >= 0 && r < window.RowCount() - 1);
    return;
  }
  std::uint64_t sum = 0;
  for (const int r : selected) sum += TrackLength(*CD, OrderAt(*CD, r));
  window.LenST->setText(
      disc::MsToText(static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, UINT32_MAX))) + u'/' +
      window.ListLengthText);
  window.Up->setEnabled(false);
  window.Down->setEnabled(false);
}

void TMainF::PlayListLBDblClick() {
  if (!PlayListExists() || !CD) return;
  const int r = PlayListF->CurrentRow();
  if (r < 0) return;
  if (!ShuffleOn) {
    GoToPosition(static_cast<std::uint8_t>(r + 1));
    return;
  }
  const int track = OrderAt(*CD, r);
  const auto found = std::find(ShuffleOrder.begin(), ShuffleOrder.end(), track);
  if (found != ShuffleOrder.end()) {
    GoToPosition(static_cast<std::uint8_t>(found - ShuffleOrder.begin() + 1));
  }
}

void TMainF::UpBtnClick() {
  if (!PlayListExists() || !CD) return;
  const int r = PlayListF->CurrentRow();
  if (r <= 0 || r >= PlayListF->RowCount()) return;
  const auto at = static_cast<std::size_t>(r);
  std::swap(CD->Order[at - 1], CD->Order[at]);
  if (ShuffleOn) {
    if (CurrentIndex >= 1 && CurrentIndex <= ShuffleOrder.size() &&
        ShuffleOrder[CurrentIndex - 1] == CD->Order[at - 1]) {
      // The shuffled order stays; the current position is found in it again.
      const auto found = std::find(ShuffleOrder.begin(), ShuffleOrder.end(), CD->Order[at - 1]);
      CurrentIndex = static_cast<std::uint8_t>(found - ShuffleOrder.begin() + 1);
      ShowTitle();
    }
  } else if (CurrentIndex == r + 1) {
    CurrentIndex = static_cast<std::uint8_t>(r);
    ShowTitle();
  }
  CD->CustomOrder = true;
  FinishOrderEdit(r - 1);
}

void TMainF::DownBtnClick() {
  if (!PlayListExists() || !CD) return;
  const int r = PlayListF->CurrentRow();
  if (r < 0 || r >= PlayListF->RowCount() - 1) return;
  const auto at = static_cast<std::size_t>(r);
  std::swap(CD->Order[at], CD->Order[at + 1]);
  if (ShuffleOn) {
    if (CurrentIndex >= 1 && CurrentIndex <= ShuffleOrder.size() &&
        ShuffleOrder[CurrentIndex - 1] == CD->Order[at + 1]) {
      const auto found = std::find(ShuffleOrder.begin(), ShuffleOrder.end(), CD->Order[at + 1]);
      CurrentIndex = static_cast<std::uint8_t>(found - ShuffleOrder.begin() + 1);
      ShowTitle();
    }
  } else if (CurrentIndex == r + 1) {
    CurrentIndex = static_cast<std::uint8_t>(r + 2);
    ShowTitle();
  }
  CD->CustomOrder = true;
  FinishOrderEdit(r + 1);
}

void TMainF::DelBtnClick() {
  if (!PlayListExists() || !CD) return;
  // From the last row to the first, so the rows still to visit keep their indexes.
  int lowest = -1;
  for (int r = PlayListF->RowCount() - 1; r >= 0; --r) {
    if (!PlayListF->IsSelected(r) || r >= static_cast<int>(CD->Order.size())) continue;
    CD->Order.erase(CD->Order.begin() + r);
    CD->Order.push_back(-1);
    lowest = r;
  }
  if (lowest < 0) return;
  CD->CustomOrder = true;
  // When the removal took the last rows, the new last row takes the place of the removed ones.
  FinishOrderEdit(lowest);
}

void TMainF::RetBtnClick() {
  if (!PlayListExists() || !CD) return;
  for (std::size_t p = 0; p < CD->Order.size(); ++p) {
    CD->Order[p] = p < CD->TrackCount ? static_cast<std::int8_t>(p + 1) : std::int8_t{-1};
  }
  CD->CustomOrder = false;
  FinishOrderEdit(-1);
}

void TMainF::HelpTBClick() {
  help::ShowHelpTopic(1);
}

void TMainF::FinishOrderEdit(int row) {
  RefreshPlayList();
  // The run may wrap to another first track now, or not at all.
  UpdateQueuedWrap();
  std::exception_ptr failure;
  try {
    CD->SaveOrder();
  } catch (...) {
    failure = std::current_exception();
  }
  if (PlayListExists()) {
    // The row asked for, or the last row when the list has become shorter; none when empty.
    const int rows = PlayListF->RowCount();
    PlayListF->SelectRow(row >= 0 && rows > 0 ? std::min(row, rows - 1) : -1);
    PlayListLBClick();
  }
  // A catalogue that cannot be written ends the edit as any failed command, shown once by the
  // default error handler; the new order stays in memory and the window stays usable.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace sorvo::player
