// The disc's audio before its tracks' starts: the pregap before each track and the audio hidden
// before the first one, shown as a player of the hardware kind shows them.
#include <algorithm>

#include "controls/sorvoslider.h"
#include "device/cdaudio.h"
#include "disc/timetext.h"
#include "player/mainf.h"

namespace sorvo::player {

namespace {

// "-0:02" for the time left before a track starts, counted in whole seconds up.
QString TimeBefore(std::uint32_t startMs, std::uint32_t positionMs) {
  const std::uint32_t seconds = (startMs - positionMs + 999) / 1000;
  return QStringLiteral("-") + disc::MsToText(seconds * 1000);
}

}  // namespace

void TMainF::LearnHiddenAudio() {
  if (CD->Tracks.Count() == 0) return;
  disc::TCDTrack& first = CD->Tracks.Items(0);
  // Only a first track that starts past the lead-in's 2 s can have audio before it.
  if (first.PregapStart != 0 || first.StartPos() <= 2000) return;
  std::uint32_t value = 0;
  if (device::QueryTrackStatus(DeviceID, drives::MCI_SORVO_STATUS_PREGAP_POSITION, 1, value) == 0 &&
      value < first.StartPos()) {
    first.PregapStart = value;
  }
}

std::optional<std::uint32_t> TMainF::HiddenAudioStart() const {
  if (!CD || DeviceID == -1 || !HasCurrentTrack() || CurrentTrackIndex() != 0) return {};
  const disc::TCDTrack& track = CD->Tracks.Items(0);
  if (track.PregapStart == 0 || track.PregapStart >= track.StartPos()) return {};
  return track.PregapStart;
}

bool TMainF::StepThroughHiddenAudio(std::int32_t deltaMs) {
  const std::optional<std::uint32_t> hidden = HiddenAudioStart();
  std::uint32_t position = 0;
  if (!hidden || device::QueryStatus(DeviceID, drives::MCI_STATUS_POSITION, position) != 0) {
    return false;
  }
  const std::uint32_t start = CD->Tracks.Items(0).StartPos();
  const std::int64_t target = std::int64_t{position} + deltaMs;
  // Steps that start and end within the track's own time are ordinary ones.
  if (position >= start && target >= start) return false;
  SeekInCurrentTrack(static_cast<std::uint32_t>(std::max<std::int64_t>(target, *hidden)));
  return true;
}

void TMainF::ShowPregap() {
  if (!CD || DeviceID == -1 || !HasCurrentTrack()) return;
  LearnHiddenAudio();
  const int index = CurrentTrackIndex();
  const disc::TCDTrack& track = CD->Tracks.Items(index);
  // The track the device plays into next without a jump: the disc's next one, when the run's
  // next entry is that track.
  const disc::TCDTrack* next = nullptr;
  const std::vector<std::int8_t>& order = ActiveOrder();
  if (index + 1 < CD->Tracks.Count() && CurrentIndex < order.size() &&
      order[CurrentIndex] == index + 2) {
    next = &CD->Tracks.Items(index + 1);
  }
  const bool hidden = HiddenAudioStart().has_value();
  if (!hidden && (next == nullptr || next->PregapStart == 0)) return;
  std::uint32_t position = 0;
  if (device::QueryStatus(DeviceID, drives::MCI_STATUS_POSITION, position, false) != 0) return;
  if (hidden && position < track.StartPos()) {
    Label1->setText(TimeBefore(track.StartPos(), position));
  } else if (next != nullptr && next->PregapStart != 0 && position >= next->PregapStart &&
             position < next->StartPos()) {
    SetStatusText(kTrackPanel, QStringLiteral("%1/%2").arg(index + 2).arg(CD->TrackCount));
    Label1->setText(TimeBefore(next->StartPos(), position));
  }
}

}  // namespace sorvo::player
