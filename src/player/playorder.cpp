// The switches that shape the play order: shuffle, continuous play, intro mode, stop after end.
#include <chrono>

#include "player/mainf.h"

namespace sorvo::player {

namespace {

unsigned ClockSeed() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return static_cast<unsigned>(ticks ^ (ticks >> 32));
}

}  // namespace

void TMainF::ShuffleExecute() {
  ShuffleOn = !ShuffleOn;
  Shuffle->setChecked(ShuffleOn);
  if (ShuffleOn) {
    // A new order at every switching on.
    Random.seed(RandomSeed ? RandomSeed() : ClockSeed());
    // Without a disc the order waits for the next disc load, which builds it.
    BuildShuffleOrder();
    if (!CD) {
      PublishStatus();
      return;
    }
    CurrentIndex = 1;
    GoToPosition(1);
    KeepCurrentOnLiveEntry();
    PublishStatus();
    return;
  }
  // Switched off: the same track stays current, now at its place in the disc's order.
  if (CD) {
    const std::int8_t current = HasCurrentTrack() ? ShuffleOrder[CurrentIndex - 1] : -1;
    std::uint8_t position = 1;
    for (std::size_t p = 0; p < CD->Order.size() && p < 255; ++p) {
      if (CD->Order[p] == current) {
        position = static_cast<std::uint8_t>(p + 1);
        break;
      }
    }
    CurrentIndex = position;
  }
  ShuffleOrder.clear();
  KeepCurrentOnLiveEntry();
  PublishStatus();
  // The run goes on in the disc's order: its wrap may be another one now.
  UpdateQueuedWrap();
}

void TMainF::BuildShuffleOrder() {
  ShuffleOrder.clear();
  if (!CD) return;
  // A random permutation of the tracks of the disc's order, in the slots where that order holds
  // a track; its removed slots stay removed in the same places. Drawn as a Fisher-Yates shuffle,
  // which gives every permutation the same chance, as drawing and rejecting repeats would.
  std::vector<std::int8_t> tracks;
  std::vector<bool> seen(static_cast<std::size_t>(CD->Tracks.Count()) + 1, false);
  for (const std::int8_t entry : CD->Order) {
    if (entry >= 1 && entry <= CD->Tracks.Count() && !seen[static_cast<std::size_t>(entry)]) {
      seen[static_cast<std::size_t>(entry)] = true;
      tracks.push_back(entry);
    }
  }
  for (std::size_t i = tracks.size(); i > 1; --i) {
    std::uniform_int_distribution<std::size_t> pick(0, i - 1);
    std::swap(tracks[i - 1], tracks[pick(Random)]);
  }
  ShuffleOrder.assign(CD->Order.size(), -1);
  std::size_t next = 0;
  for (std::size_t slot = 0; slot < CD->Order.size(); ++slot) {
    const std::int8_t entry = CD->Order[slot];
    if (entry >= 1 && entry <= CD->Tracks.Count() && next < tracks.size()) {
      ShuffleOrder[slot] = tracks[next++];
    }
  }
}

void TMainF::RepeatActionExecute() {
  RepeatOn = !RepeatOn;
  RepeatAction->setChecked(RepeatOn);
  PublishStatus();
  // A wrap already asked of the device must not happen once continuous play is off.
  UpdateQueuedWrap();
}

void TMainF::RezhOznakExecute() {
  ForcePlay = !ForcePlay;
  RezhOznak->setChecked(ForcePlay);
}

void TMainF::StopAfterEndExecute() {
  // The mark itself is the request. A checkable action has already flipped its mark when its
  // trigger runs this handler; a direct call flips it here.
  if (sender() != StopAfterEnd) StopAfterEnd->setChecked(!StopAfterEnd->isChecked());
  const PlayState state = Status->State();
  if (StopAfterEnd->isChecked() && state == PlayState::Playing) {
    ShowPlayState(PlayState::PlayingThenStop);
  } else if (!StopAfterEnd->isChecked() && state == PlayState::PlayingThenStop) {
    ShowPlayState(PlayState::Playing);
  }
}

}  // namespace sorvo::player
