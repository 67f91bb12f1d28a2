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

// The track at the current position, or -1 when there is none.
std::int8_t CurrentTrackNumber(const TMainF& player) {
  return player.HasCurrentTrack() ? player.ActiveOrder()[player.CurrentIndex - 1] : std::int8_t{-1};
}

// After an edit of the disc's order: the shuffled order holds exactly the tracks the disc's
// order lists, the current track stays current wherever the edit moved it, and when it was
// removed the track now current is shown and stood at at once (the disc alone when none is
// left, and nothing plays then).
void FollowOrderEdit(TMainF& player, std::int8_t trackBefore) {
  const disc::TCD& cd = *player.CD;
  const auto listed = [&cd](std::int8_t track) {
    return track >= 1 && track <= cd.Tracks.Count() &&
           std::find(cd.Order.begin(), cd.Order.end(), track) != cd.Order.end();
  };
  if (player.ShuffleOn) {
    // A removed track leaves the shuffled order too, so that no order plays it until it is
    // restored; a restored track joins the end of the shuffled order.
    std::vector<std::int8_t> shuffled;
    for (const std::int8_t track : player.ShuffleOrder) {
      if (listed(track)) shuffled.push_back(track);
    }
    for (const std::int8_t track : cd.Order) {
      if (listed(track) && std::find(shuffled.begin(), shuffled.end(), track) == shuffled.end()) {
        shuffled.push_back(track);
      }
    }
    shuffled.resize(std::max(shuffled.size(), cd.Order.size()), -1);
    player.ShuffleOrder = std::move(shuffled);
  }
  player.Play->setEnabled(player.LastLivePosition() > 0);
  const auto& order = player.ActiveOrder();
  const auto at = std::find(order.begin(), order.end(), trackBefore);
  if (listed(trackBefore) && at != order.end()) {
    // Only the number shown may be new.
    player.CurrentIndex = static_cast<std::uint8_t>(at - order.begin() + 1);
    player.ShowTitle();
    return;
  }
  if (!player.KeepCurrentOnLiveEntry()) {
    if (player.Timer1->isActive() || player.Paused) player.StopExecute();
    player.ShowCurrentTrack();
    return;
  }
  // The device stands at the track now current, or plays it when it played the removed one.
  player.GoToPosition(player.CurrentIndex);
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
  const std::int8_t before = CurrentTrackNumber(*this);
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
  FollowOrderEdit(*this, before);
  FinishOrderEdit(r - 1);
}

void TMainF::DownBtnClick() {
  if (!PlayListExists() || !CD) return;
  const int r = PlayListF->CurrentRow();
  if (r < 0 || r >= PlayListF->RowCount() - 1) return;
  const std::int8_t before = CurrentTrackNumber(*this);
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
  FollowOrderEdit(*this, before);
  FinishOrderEdit(r + 1);
}

void TMainF::DelBtnClick() {
  if (!PlayListExists() || !CD) return;
  const std::int8_t before = CurrentTrackNumber(*this);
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
  FollowOrderEdit(*this, before);
  FinishOrderEdit(lowest);
}

void TMainF::RetBtnClick() {
  if (!PlayListExists() || !CD) return;
  const std::int8_t before = CurrentTrackNumber(*this);
  for (std::size_t p = 0; p < CD->Order.size(); ++p) {
    CD->Order[p] = p < CD->TrackCount ? static_cast<std::int8_t>(p + 1) : std::int8_t{-1};
  }
  CD->CustomOrder = false;
  FollowOrderEdit(*this, before);
  FinishOrderEdit(-1);
}

void TMainF::HelpTBClick() {
  help::ShowHelpTopic(1);
}

void TMainF::FinishOrderEdit(int row) {
  RefreshPlayList();
  // The steps the order offers may be others now.
  PublishStatus();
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
