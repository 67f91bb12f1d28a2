// The index marks inside the current track: the jumps between its index parts and the index
// shown beside the track number.
#include <algorithm>

#include "controls/sorvoslider.h"
#include "device/cdaudio.h"
#include "player/mainf.h"

namespace sorvo::player {

namespace {

// The starts of the track's index parts: the track's own start, then each mark.
std::vector<std::uint32_t> PartStarts(const disc::TCDTrack& track) {
  std::vector<std::uint32_t> starts{track.StartPos()};
  starts.insert(starts.end(), track.IndexStarts.begin(), track.IndexStarts.end());
  return starts;
}

// The part of the track that holds a disc position: 0 for the first part, and also for a
// position outside the track (the device not yet moved there).
std::size_t PartAt(const std::vector<std::uint32_t>& starts, std::uint32_t positionMs,
                   std::uint32_t trackEnd) {
  if (positionMs < starts.front() || positionMs >= trackEnd) return 0;
  const auto after = std::upper_bound(starts.begin(), starts.end(), positionMs);
  return static_cast<std::size_t>(after - starts.begin()) - 1;
}

}  // namespace

void TMainF::ShowIndex() {
  disc::TCDTrack* track = nullptr;
  if (CD && DeviceID != -1 && KeepCurrentOnLiveEntry()) {
    track = &CD->Tracks.Items(CurrentTrackIndex());
  }
  // A CD drive reads its marks from the disc in the background: the track asks again.
  if (track != nullptr && track->IndexStarts.empty()) track->ReadIndexMarks();
  const bool marked = track != nullptr && !track->IndexStarts.empty();
  NextIndex->setEnabled(marked);
  PreviousIndex->setEnabled(marked);
  if (!marked) return;
  std::uint32_t position = 0;
  if (device::QueryStatus(DeviceID, drives::MCI_STATUS_POSITION, position, false) != 0) return;
  const std::uint32_t end = track->StartPos() + track->Length();
  const std::size_t part = PartAt(PartStarts(*track), position, end);
  SetStatusText(
      kTrackPanel,
      QStringLiteral("%1/%2 · %3").arg(CurrentTrackIndex() + 1).arg(CD->TrackCount).arg(part + 1));
}

void TMainF::NextIndexExecute() {
  StepIndex(true);
}

void TMainF::PreviousIndexExecute() {
  StepIndex(false);
}

void TMainF::StepIndex(bool forward) {
  if (!CD || DeviceID == -1 || !KeepCurrentOnLiveEntry()) return;
  disc::TCDTrack& track = CD->Tracks.Items(CurrentTrackIndex());
  std::uint32_t position = 0;
  if (track.IndexStarts.empty() ||
      device::QueryStatus(DeviceID, drives::MCI_STATUS_POSITION, position) != 0) {
    return;
  }
  const std::vector<std::uint32_t> starts = PartStarts(track);
  const std::size_t part = PartAt(starts, position, track.StartPos() + track.Length());
  // The last part has no next one within the track: the key does nothing there.
  if (forward && part + 1 >= starts.size()) return;
  const std::uint32_t target = starts[forward ? part + 1 : (part == 0 ? 0 : part - 1)];
  SavedStatusText = StatusText(kStatePanel);
  Slider->SetValue(static_cast<int>((target - track.StartPos()) / 1000));
  SeekInCurrentTrack(target);
  ShowIndex();
}

}  // namespace sorvo::player
