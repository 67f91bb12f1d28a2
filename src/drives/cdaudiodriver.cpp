/*
 * Turns MCI-style commands into calls on a CD drive and converts between the time units involved.
 * Send picks a handler by command and unwraps its parameter block; the handlers check flags and
 * ranges, then call the drive operations such as Seek, Play and Position. Times inside are
 * milliseconds, converted to or from the format kept in DeviceContext only where a caller's value
 * enters or leaves. Handlers that need the disc's layout read the table of contents anew through
 * ReadToc, so nothing about the disc is kept between commands. Every step returns an MCIERROR, and
 * the first non-zero one ends the command.
 */
#include "drives/cdaudiodriver.h"

#include "drives/cddbid.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace sorvo::drives {
namespace {

// Frames in this file are the disc's sectors, 75 to the second, not the sample frames that
// audioplayback.cpp counts under the same name.
constexpr std::uint32_t kFramesPerSecond = 75;

// Gives null both when the variant holds another block type and when the pointer it holds is null,
// so one null check in a handler covers both.
template <typename T>
T* ParamsOf(const MciParams& params) {
  auto* const* p = std::get_if<T*>(&params);
  return p ? *p : nullptr;
}

// Rounds to the nearest frame, which undoes the rounding down in FramesToMs: frame 1 becomes 13
// ms, and (13 × 75 + 500) / 1000 gives 1 again. Plain division would give 0. The product is taken
// in 64 bits because it outgrows 32 bits after about 16 hours.
std::uint32_t MsToFrames(std::uint32_t ms) {
  return static_cast<std::uint32_t>((std::uint64_t{ms} * kFramesPerSecond + 500) / 1000);
}

std::uint32_t FramesToMs(std::uint32_t frames) {
  return static_cast<std::uint32_t>(std::uint64_t{frames} * 1000 / kFramesPerSecond);
}

}  // namespace

// Packs minutes in the lowest byte, then seconds, then frames. 61013 ms is 4576 frames, that is 1
// minute, 1 second and 1 frame, so 0x010101. Minutes stop at 255 to stay within their byte, while
// seconds and frames go on counting.
std::uint32_t MsToMsf(std::uint32_t ms) {
  const std::uint32_t frames = MsToFrames(ms);
  const std::uint32_t minutes = std::min<std::uint32_t>(frames / (60 * kFramesPerSecond), 255);
  const std::uint32_t seconds = frames / kFramesPerSecond % 60;
  const std::uint32_t rest = frames % kFramesPerSecond;
  return minutes | (seconds << 8) | (rest << 16);
}

// The top byte is ignored and the fields are not range-checked: 75 seconds count as 1:15. The
// result is rounded down to a whole millisecond, so 0x010101 gives 61013.
std::uint32_t MsfToMs(std::uint32_t msf) {
  const std::uint32_t minutes = msf & 0xFF;
  const std::uint32_t seconds = (msf >> 8) & 0xFF;
  const std::uint32_t frames = (msf >> 16) & 0xFF;
  return FramesToMs((minutes * 60 + seconds) * kFramesPerSecond + frames);
}

// A track runs to the start of the next one, the last to the lead-out, so a gap before the next
// track counts towards this one. An index past the end, or an end not after the start, gives 0
// instead of wrapping round.
std::uint32_t DiscToc::TrackLengthMs(std::size_t index) const {
  if (index >= tracks.size()) return 0;
  const std::uint32_t end = index + 1 < tracks.size() ? tracks[index + 1].startMs : leadOutMs;
  return end > tracks[index].startMs ? end - tracks[index].startMs : 0;
}

// The number counts from 1 within the list and is not shifted by firstTrack. The last track that
// has begun wins, which relies on ascending starts. A position before the first track, or an empty
// list, gives 1, so callers must check for an empty list themselves.
std::uint32_t DiscToc::TrackAt(std::uint32_t positionMs) const {
  std::uint32_t track = 1;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (positionMs >= tracks[i].startMs) track = static_cast<std::uint32_t>(i + 1);
  }
  return track;
}

std::string CdAudioDriver::FreedbId(const DiscToc& toc) {
  std::vector<std::int32_t> starts;
  for (const TocTrack& track : toc.tracks)
    starts.push_back(static_cast<std::int32_t>(MsToFrames(track.startMs)));
  std::string id = CddbDiscId(starts, static_cast<std::int32_t>(MsToFrames(toc.leadOutMs)));
  // The parameter is unsigned char because std::toupper is undefined for negative values.
  std::transform(id.begin(), id.end(), id.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return id;
}

MCIERROR CdAudioDriver::Identity(std::string& identity) {
  DiscToc toc;
  if (const MCIERROR error = ReadToc(toc); error != 0) return error;
  identity = FreedbId(toc);
  // An empty id counts as a failure, so a caller that gets success has an id to use.
  return identity.empty() ? MCIERR_HARDWARE : MCIERR_NO_ERROR;
}

MCIERROR CdAudioDriver::ReadText(DiscText& /*text*/) {
  return MCIERR_UNSUPPORTED_FUNCTION;
}

// The return value tells whether the question could be answered; the play's own error goes into
// playError. Here there is none to report.
MCIERROR CdAudioDriver::TakePlayError(MCIERROR& playError) {
  playError = MCIERR_NO_ERROR;
  return MCIERR_NO_ERROR;
}

MCIERROR CdAudioDriver::Send(DeviceContext& device, std::uint32_t command, std::uint32_t flags,
                             const MciParams& params) {
  switch (command) {
    case MCI_OPEN:
    case MCI_CLOSE:
      return MCIERR_NO_ERROR;
    case MCI_SET:
      return SetCommand(device, flags, ParamsOf<MCI_SET_PARMS>(params));
    case MCI_STATUS: {
      auto* p = ParamsOf<MCI_STATUS_PARMS>(params);
      if (p == nullptr || (flags & MCI_STATUS_ITEM) == 0) return MCIERR_MISSING_PARAMETER;
      return Status(device, flags, *p);
    }
    case MCI_INFO: {
      auto* p = ParamsOf<MCI_INFO_PARMS>(params);
      if (p == nullptr) return MCIERR_MISSING_PARAMETER;
      return Info(flags, *p);
    }
    case MCI_PLAY: {
      // Refused before the seek below, so a rejected play leaves the position as it was.
      if ((flags & MCI_TO) != 0) return MCIERR_UNSUPPORTED_FUNCTION;
      if ((flags & MCI_FROM) != 0) {
        auto* p = ParamsOf<MCI_PLAY_PARMS>(params);
        if (p == nullptr) return MCIERR_MISSING_PARAMETER;
        // dwFrom is passed on unconverted, since SeekCommand reads it in the device's time format
        // and checks it against the lead-out.
        MCI_SEEK_PARMS seek;
        seek.dwTo = p->dwFrom;
        if (const MCIERROR error = SeekCommand(device, MCI_TO, &seek); error != 0) return error;
      }
      return Play();
    }
    case MCI_PAUSE:
      return Pause();
    case MCI_STOP:
      return Stop();
    case MCI_SEEK:
      return SeekCommand(device, flags, ParamsOf<MCI_SEEK_PARMS>(params));
    case MCI_SORVO_CONTINUE:
      return ContinueCommand(device, flags, ParamsOf<MCI_PLAY_PARMS>(params));
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

// Contradictory flag pairs are refused before anything changes. The parameter block is needed only
// for the time format, so door and de-emphasis requests work with a null one.
MCIERROR CdAudioDriver::SetCommand(DeviceContext& device, std::uint32_t flags, MCI_SET_PARMS* p) {
  const bool doorOpen = (flags & MCI_SET_DOOR_OPEN) != 0;
  const bool doorClosed = (flags & MCI_SET_DOOR_CLOSED) != 0;
  if (doorOpen && doorClosed) return MCIERR_FLAGS_NOT_COMPATIBLE;
  const bool deemphasisOn = (flags & MCI_SORVO_SET_DEEMPHASIS_ON) != 0;
  const bool deemphasisOff = (flags & MCI_SORVO_SET_DEEMPHASIS_OFF) != 0;
  if (deemphasisOn && deemphasisOff) return MCIERR_FLAGS_NOT_COMPATIBLE;
  if (deemphasisOn || deemphasisOff) {
    if (const MCIERROR error = SetDeemphasis(deemphasisOn); error != 0) return error;
  }
  if ((flags & MCI_SET_TIME_FORMAT) != 0) {
    if (p == nullptr) return MCIERR_MISSING_PARAMETER;
    // FromTimeFormat and its counterpart take anything but milliseconds for MSF, so a further
    // format let through here would be misread there.
    if (p->dwTimeFormat != MCI_FORMAT_MILLISECONDS && p->dwTimeFormat != MCI_FORMAT_MSF) {
      return MCIERR_BAD_TIME_FORMAT;
    }
    device.timeFormat = p->dwTimeFormat;
  }
  if (doorOpen) return SetDoor(true);
  if (doorClosed) return SetDoor(false);
  return MCIERR_NO_ERROR;
}

namespace {

// A disc time in the device's time format, and back.
std::uint32_t ToTimeFormat(std::uint32_t format, std::uint32_t ms) {
  return format == MCI_FORMAT_MILLISECONDS ? ms : MsToMsf(ms);
}

std::uint32_t FromTimeFormat(std::uint32_t format, std::uint32_t value) {
  return format == MCI_FORMAT_MILLISECONDS ? value : MsfToMs(value);
}

}  // namespace

MCIERROR CdAudioDriver::Status(DeviceContext& device, std::uint32_t flags, MCI_STATUS_PARMS& p) {
  const bool withTrack = (flags & MCI_TRACK) != 0;
  // Items answered in this first switch do not depend on the shared ReadToc below; mode, media
  // presence, time format and play error can thus be asked with no readable disc.
  switch (p.dwItem) {
    case MCI_STATUS_MODE:
      return Mode(p.dwReturn);
    case MCI_STATUS_MEDIA_PRESENT:
    case MCI_STATUS_READY: {
      bool present = false;
      if (const MCIERROR error = MediaPresent(present); error != 0) return error;
      p.dwReturn = present ? 1 : 0;
      return MCIERR_NO_ERROR;
    }
    case MCI_STATUS_TIME_FORMAT:
      p.dwReturn = device.timeFormat;
      return MCIERR_NO_ERROR;
    case MCI_SORVO_STATUS_PLAY_ERROR:
      return TakePlayError(p.dwReturn);
    case MCI_SORVO_STATUS_FIRST_TRACK: {
      DiscToc toc;
      if (const MCIERROR error = ReadToc(toc); error != 0) return error;
      p.dwReturn = static_cast<std::uint32_t>(toc.firstTrack);
      return MCIERR_NO_ERROR;
    }
    default:
      break;
  }

  DiscToc toc;
  if (const MCIERROR error = ReadToc(toc); error != 0) return error;
  // Track numbers count from 1 within the list, whatever firstTrack is. Zero is refused before the
  // subtraction, which would wrap.
  const auto trackIndex = [&](std::size_t& index) -> MCIERROR {
    if (!withTrack) return MCIERR_MISSING_PARAMETER;
    if (p.dwTrack == 0 || p.dwTrack > toc.tracks.size()) return MCIERR_OUTOFRANGE;
    index = p.dwTrack - 1;
    return MCIERR_NO_ERROR;
  };

  switch (p.dwItem) {
    case MCI_STATUS_NUMBER_OF_TRACKS:
      p.dwReturn = static_cast<std::uint32_t>(toc.tracks.size());
      return MCIERR_NO_ERROR;
    case MCI_STATUS_LENGTH: {
      if (!withTrack) {
        p.dwReturn = ToTimeFormat(device.timeFormat, toc.LengthMs());
        return MCIERR_NO_ERROR;
      }
      std::size_t index = 0;
      if (const MCIERROR error = trackIndex(index); error != 0) return error;
      p.dwReturn = ToTimeFormat(device.timeFormat, toc.TrackLengthMs(index));
      return MCIERR_NO_ERROR;
    }
    case MCI_STATUS_POSITION: {
      if (withTrack) {
        std::size_t index = 0;
        if (const MCIERROR error = trackIndex(index); error != 0) return error;
        p.dwReturn = ToTimeFormat(device.timeFormat, toc.tracks[index].startMs);
        return MCIERR_NO_ERROR;
      }
      std::uint32_t position = 0;
      if (const MCIERROR error = Position(position); error != 0) return error;
      p.dwReturn = ToTimeFormat(device.timeFormat, position);
      return MCIERR_NO_ERROR;
    }
    case MCI_STATUS_CURRENT_TRACK: {
      // TrackAt would answer 1 for an empty list, naming a track that does not exist.
      if (toc.tracks.empty()) return MCIERR_HARDWARE;
      std::uint32_t position = 0;
      if (const MCIERROR error = Position(position); error != 0) return error;
      p.dwReturn = toc.TrackAt(position);
      return MCIERR_NO_ERROR;
    }
    case MCI_SORVO_STATUS_PREGAP_POSITION: {
      std::size_t index = 0;
      if (const MCIERROR error = trackIndex(index); error != 0) return error;
      const TocTrack& track = toc.tracks[index];
      // A pregap of 0 means none, and one not before the track's start is ignored; in both cases
      // the answer is the start itself.
      const bool pregap = track.pregapMs != 0 && track.pregapMs < track.startMs;
      p.dwReturn = ToTimeFormat(device.timeFormat, pregap ? track.pregapMs : track.startMs);
      return MCIERR_NO_ERROR;
    }
    case MCI_SORVO_STATUS_INDEX_COUNT: {
      std::size_t index = 0;
      if (const MCIERROR error = trackIndex(index); error != 0) return error;
      // indexMs begins with index 2, so index 1, the track's start, is added: two entries give 3.
      p.dwReturn = static_cast<std::uint32_t>(toc.tracks[index].indexMs.size() + 1);
      return MCIERR_NO_ERROR;
    }
    case MCI_SORVO_STATUS_INDEX_POSITION: {
      if (!withTrack) return MCIERR_MISSING_PARAMETER;
      // dwTrack carries two numbers here, the track in the low byte and the index above it: 0x0203
      // asks for index 2 of track 3, found at marks[0]. That is why trackIndex, which checks the
      // whole value, is not used.
      const std::uint32_t track = p.dwTrack & 0xFF;
      const std::uint32_t mark = p.dwTrack >> 8;
      if (track == 0 || track > toc.tracks.size()) return MCIERR_OUTOFRANGE;
      const std::vector<std::uint32_t>& marks = toc.tracks[track - 1].indexMs;
      // Testing for less than 2 first keeps the unsigned subtraction from wrapping. Index 1 is
      // refused as well; its place is what MCI_STATUS_POSITION gives for the track.
      if (mark < 2 || mark - 2 >= marks.size()) return MCIERR_OUTOFRANGE;
      p.dwReturn = ToTimeFormat(device.timeFormat, marks[mark - 2]);
      return MCIERR_NO_ERROR;
    }
    case MCI_SORVO_STATUS_PREEMPHASIS: {
      std::size_t index = 0;
      if (const MCIERROR error = trackIndex(index); error != 0) return error;
      p.dwReturn = toc.tracks[index].preEmphasis ? 1 : 0;
      return MCIERR_NO_ERROR;
    }
    case MCI_CDA_STATUS_TYPE_TRACK: {
      std::size_t index = 0;
      if (const MCIERROR error = trackIndex(index); error != 0) return error;
      p.dwReturn = toc.tracks[index].audio ? MCI_CDA_TRACK_AUDIO : MCI_CDA_TRACK_OTHER;
      return MCIERR_NO_ERROR;
    }
    default:
      return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

// When several flags are set, the first branch that matches wins, and title goes before performer.
// Text the disc lacks is reported as not applicable, never as an empty success.
MCIERROR CdAudioDriver::Info(std::uint32_t flags, MCI_INFO_PARMS& p) {
  std::string text;
  if ((flags & MCI_INFO_MEDIA_IDENTITY) != 0) {
    if (const MCIERROR error = Identity(text); error != 0) return error;
  } else if ((flags & MCI_INFO_MEDIA_UPC) != 0) {
    DiscToc toc;
    if (const MCIERROR error = ReadToc(toc); error != 0) return error;
    if (!toc.upc || toc.upc->empty()) return MCIERR_NONAPPLICABLE_FUNCTION;
    text = *toc.upc;
  } else if ((flags & (MCI_SORVO_INFO_TITLE | MCI_SORVO_INFO_PERFORMER)) != 0) {
    DiscText disc;
    if (const MCIERROR error = ReadText(disc); error != 0) return error;
    const bool title = (flags & MCI_SORVO_INFO_TITLE) != 0;
    // Track 0 stands for the disc as a whole; tracks count from 1.
    if (p.dwTrack == 0) {
      text = title ? disc.title : disc.performer;
    } else {
      const auto& list = title ? disc.trackTitles : disc.trackPerformers;
      if (p.dwTrack > list.size()) return MCIERR_OUTOFRANGE;
      text = list[p.dwTrack - 1];
    }
    if (text.empty()) return MCIERR_NONAPPLICABLE_FUNCTION;
  } else if ((flags & MCI_INFO_PRODUCT) != 0) {
    text = "CD Audio";
  } else {
    return MCIERR_MISSING_PARAMETER;
  }
  // The size must leave room for a terminating null: "CD Audio" has 8 characters and needs 9. On
  // overflow lpstrReturn is left untouched.
  if (text.size() + 1 > p.dwRetSize) return MCIERR_PARAM_OVERFLOW;
  p.lpstrReturn = text;
  return MCIERR_NO_ERROR;
}

MCIERROR CdAudioDriver::SeekCommand(DeviceContext& device, std::uint32_t flags, MCI_SEEK_PARMS* p) {
  if ((flags & MCI_TO) == 0 || p == nullptr) return MCIERR_MISSING_PARAMETER;
  DiscToc toc;
  if (const MCIERROR error = ReadToc(toc); error != 0) return error;
  const std::uint32_t target = FromTimeFormat(device.timeFormat, p->dwTo);
  // The lead-out itself is still a valid target; only positions beyond it are refused.
  if (toc.tracks.empty() || target > toc.leadOutMs) return MCIERR_OUTOFRANGE;
  return Seek(target);
}

MCIERROR CdAudioDriver::ContinueCommand(DeviceContext& device, std::uint32_t flags,
                                        MCI_PLAY_PARMS* p) {
  // With neither flag an empty continuation is passed on, without reading the disc. Otherwise both
  // flags are required, as one position alone does not describe a jump.
  if ((flags & (MCI_FROM | MCI_TO)) == 0) return Continue(std::nullopt);
  if ((flags & MCI_FROM) == 0 || (flags & MCI_TO) == 0 || p == nullptr) {
    return MCIERR_MISSING_PARAMETER;
  }
  DiscToc toc;
  if (const MCIERROR error = ReadToc(toc); error != 0) return error;
  // dwTo is the point where the play leaves its course and dwFrom the point where it goes on: dwTo
  // 60000 with dwFrom 0 becomes Continuation{60000, 0}.
  const std::uint32_t at = FromTimeFormat(device.timeFormat, p->dwTo);
  const std::uint32_t from = FromTimeFormat(device.timeFormat, p->dwFrom);
  // Going on from the lead-out would end the play at the moment it should go on.
  if (toc.tracks.empty() || at > toc.leadOutMs || from >= toc.leadOutMs) return MCIERR_OUTOFRANGE;
  return Continue(Continuation{at, from});
}

// Reports success without doing anything, so an MCI_SET that carries a de-emphasis flag goes on to
// its time format and door.
MCIERROR CdAudioDriver::SetDeemphasis(bool /*on*/) {
  return MCIERR_NO_ERROR;
}

// Refuses the empty continuation too, so both forms of MCI_SORVO_CONTINUE get the same error from
// here.
MCIERROR CdAudioDriver::Continue(std::optional<Continuation>) {
  return MCIERR_UNSUPPORTED_FUNCTION;
}

}  // namespace sorvo::drives
