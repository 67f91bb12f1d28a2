#pragma once
// The CD audio device command layer: MCI-style requests sent to a CD drive by device id.
//
// A device is opened per drive (element "D:"), gets an id, answers status, info, set, play,
// pause, stop and seek requests, and is closed. Every request returns a result code, 0 for
// success. Times are in the device's time format; with milliseconds they count from the start
// of the disc, so track 1 starts at 2000 ms after the two-second lead-in.
#include <cstdint>
#include <string>
#include <variant>

namespace sorvo::drives {

using MCIERROR = std::uint32_t;
using MCIDEVICEID = std::uint32_t;

// Commands.
inline constexpr std::uint32_t MCI_OPEN = 0x0803;
inline constexpr std::uint32_t MCI_CLOSE = 0x0804;
inline constexpr std::uint32_t MCI_PLAY = 0x0806;
inline constexpr std::uint32_t MCI_SEEK = 0x0807;
inline constexpr std::uint32_t MCI_STOP = 0x0808;
inline constexpr std::uint32_t MCI_PAUSE = 0x0809;
inline constexpr std::uint32_t MCI_INFO = 0x080A;
inline constexpr std::uint32_t MCI_SET = 0x080D;
inline constexpr std::uint32_t MCI_STATUS = 0x0814;
// Our own request, beside the standard set: when the running play reaches dwTo it goes on from
// dwFrom without a break in the sound (MCI_PLAY_PARMS, both times in the device's time format,
// both flags MCI_FROM and MCI_TO; neither flag drops what was asked before). A run wraps to its
// first track with it as smoothly as it crosses from one track into the next. Pause, stop and
// seek drop it. A driver that cannot do it, or a play already too near dwTo, answers an error.
inline constexpr std::uint32_t MCI_SORVO_CONTINUE = 0x0C00;

// Flags common to all commands.
inline constexpr std::uint32_t MCI_WAIT = 0x00000002;
inline constexpr std::uint32_t MCI_FROM = 0x00000004;
inline constexpr std::uint32_t MCI_TO = 0x00000008;
inline constexpr std::uint32_t MCI_TRACK = 0x00000010;

// Flags of MCI_OPEN.
inline constexpr std::uint32_t MCI_OPEN_ELEMENT = 0x00000200;
inline constexpr std::uint32_t MCI_OPEN_TYPE = 0x00002000;

// Flags of MCI_STATUS, MCI_SET and MCI_INFO.
inline constexpr std::uint32_t MCI_STATUS_ITEM = 0x00000100;
inline constexpr std::uint32_t MCI_SET_DOOR_OPEN = 0x00000100;
inline constexpr std::uint32_t MCI_SET_DOOR_CLOSED = 0x00000200;
inline constexpr std::uint32_t MCI_SET_TIME_FORMAT = 0x00000400;
// Our own flags of MCI_SET: whether the tracks that the disc marks as mastered with pre-emphasis
// play through the de-emphasis filter. On for every disc put in until told otherwise; a play
// that runs follows at its next read.
inline constexpr std::uint32_t MCI_SORVO_SET_DEEMPHASIS_ON = 0x00010000;
inline constexpr std::uint32_t MCI_SORVO_SET_DEEMPHASIS_OFF = 0x00020000;
inline constexpr std::uint32_t MCI_INFO_PRODUCT = 0x00000100;
inline constexpr std::uint32_t MCI_INFO_MEDIA_UPC = 0x00000400;
inline constexpr std::uint32_t MCI_INFO_MEDIA_IDENTITY = 0x00000800;
// Our own items of MCI_INFO: the CD-Text title or performer of the disc (dwTrack 0) or of the
// track numbered dwTrack. A medium without that text answers MCIERR_NONAPPLICABLE_FUNCTION.
inline constexpr std::uint32_t MCI_SORVO_INFO_TITLE = 0x00010000;
inline constexpr std::uint32_t MCI_SORVO_INFO_PERFORMER = 0x00020000;

// Status items.
inline constexpr std::uint32_t MCI_STATUS_LENGTH = 0x00000001;
inline constexpr std::uint32_t MCI_STATUS_POSITION = 0x00000002;
inline constexpr std::uint32_t MCI_STATUS_NUMBER_OF_TRACKS = 0x00000003;
inline constexpr std::uint32_t MCI_STATUS_MODE = 0x00000004;
inline constexpr std::uint32_t MCI_STATUS_MEDIA_PRESENT = 0x00000005;
inline constexpr std::uint32_t MCI_STATUS_TIME_FORMAT = 0x00000006;
inline constexpr std::uint32_t MCI_STATUS_READY = 0x00000007;
inline constexpr std::uint32_t MCI_STATUS_CURRENT_TRACK = 0x00000008;
inline constexpr std::uint32_t MCI_CDA_STATUS_TYPE_TRACK = 0x00004001;
// Our own status item: the error code that ended the last play before the end of the disc (a
// read or the sound output that failed), 0 when none did. The device tells it once: asking, and
// the next play, stop or seek, forget it. A play that fails this way leaves the device stopped.
inline constexpr std::uint32_t MCI_SORVO_STATUS_PLAY_ERROR = 0x00008001;
// Our own status item: the disc's own number of its first track (the device numbers the tracks
// from 1 whatever the disc says; the online services want the disc's numbers).
inline constexpr std::uint32_t MCI_SORVO_STATUS_FIRST_TRACK = 0x00008002;
// Our own status item of a track (MCI_TRACK): 1 when the disc marks it as mastered with
// pre-emphasis, else 0.
inline constexpr std::uint32_t MCI_SORVO_STATUS_PREEMPHASIS = 0x00008003;
// Our own status items of a track's index marks (MCI_TRACK). INDEX_COUNT: how many index parts
// the track has, 1 for a track without marks. INDEX_POSITION: where index dwTrack >> 8 (2 or
// more) of the track dwTrack & 0xFF begins, in the device's time format.
inline constexpr std::uint32_t MCI_SORVO_STATUS_INDEX_COUNT = 0x00008004;
inline constexpr std::uint32_t MCI_SORVO_STATUS_INDEX_POSITION = 0x00008005;
// Our own status item of a track (MCI_TRACK): where its pregap begins, in the device's time
// format; the track's own start when it has none. The first track's pregap counts only when it
// holds sound, audio hidden before the first track that a seek may reach.
inline constexpr std::uint32_t MCI_SORVO_STATUS_PREGAP_POSITION = 0x00008006;

// Answers of MCI_CDA_STATUS_TYPE_TRACK.
inline constexpr std::uint32_t MCI_CDA_TRACK_AUDIO = 1088;
inline constexpr std::uint32_t MCI_CDA_TRACK_OTHER = 1089;

// Answers of MCI_STATUS_MODE.
inline constexpr std::uint32_t MCI_MODE_NOT_READY = 524;
inline constexpr std::uint32_t MCI_MODE_STOP = 525;
inline constexpr std::uint32_t MCI_MODE_PLAY = 526;
inline constexpr std::uint32_t MCI_MODE_PAUSE = 529;
inline constexpr std::uint32_t MCI_MODE_OPEN = 530;

// Time formats.
inline constexpr std::uint32_t MCI_FORMAT_MILLISECONDS = 0;
inline constexpr std::uint32_t MCI_FORMAT_MSF = 2;

// Result codes.
inline constexpr MCIERROR MCIERR_NO_ERROR = 0;
inline constexpr MCIERROR MCIERR_BASE = 256;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
inline constexpr MCIERROR MCIERR_HARDWARE = MCIERR_BASE + 6;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
inline constexpr MCIERROR MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 8;
inline constexpr MCIERROR MCIERR_DEVICE_OPEN = MCIERR_BASE + 9;
inline constexpr MCIERROR MCIERR_CANNOT_LOAD_DRIVER = MCIERR_BASE + 10;
inline constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 18;
inline constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 19;
inline constexpr MCIERROR MCIERR_DEVICE_NOT_READY = MCIERR_BASE + 20;
inline constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = MCIERR_BASE + 28;
inline constexpr MCIERROR MCIERR_OUTOFRANGE = MCIERR_BASE + 38;
inline constexpr MCIERROR MCIERR_PARAM_OVERFLOW = MCIERR_BASE + 42;
inline constexpr MCIERROR MCIERR_MUST_USE_SHAREABLE = MCIERR_BASE + 70;
inline constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = MCIERR_BASE + 37;
inline constexpr MCIERROR MCIERR_NONAPPLICABLE_FUNCTION = MCIERR_BASE + 46;
// The drive cannot produce sound: no sound output could be opened for playback.
inline constexpr MCIERROR MCIERR_AUDIO_OUTPUT = MCIERR_BASE + 200;
// A disc image could not be read while the drive was playing it.
inline constexpr MCIERROR MCIERR_READ_FAILED = MCIERR_BASE + 201;

// Parameter records. Text answers are returned in std::string; dwRetSize is the size of the
// caller's buffer in characters including the terminating NUL, as with the C interface: a
// longer answer fails with MCIERR_PARAM_OVERFLOW.
// A command without parameters of its own.
struct MCI_GENERIC_PARMS {};

struct MCI_OPEN_PARMS {
  MCIDEVICEID wDeviceID = 0;
  std::string lpstrDeviceType;
  std::string lpstrElementName;
};

struct MCI_STATUS_PARMS {
  std::uint32_t dwReturn = 0;
  std::uint32_t dwItem = 0;
  std::uint32_t dwTrack = 0;
};

struct MCI_SET_PARMS {
  std::uint32_t dwTimeFormat = 0;
};

struct MCI_INFO_PARMS {
  std::string lpstrReturn;
  std::uint32_t dwRetSize = 0;
  std::uint32_t dwTrack = 0;  // MCI_SORVO_INFO_TITLE and MCI_SORVO_INFO_PERFORMER only
};

struct MCI_SEEK_PARMS {
  std::uint32_t dwTo = 0;
};

struct MCI_PLAY_PARMS {
  std::uint32_t dwFrom = 0;
  std::uint32_t dwTo = 0;
};

// The parameter record of one request, or none.
using MciParams =
    std::variant<std::monostate, MCI_GENERIC_PARMS*, MCI_OPEN_PARMS*, MCI_STATUS_PARMS*,
                 MCI_SET_PARMS*, MCI_INFO_PARMS*, MCI_SEEK_PARMS*, MCI_PLAY_PARMS*>;

MCIERROR mciSendCommand(MCIDEVICEID device, std::uint32_t command, std::uint32_t flags,
                        MciParams params = std::monostate{});

// The text of a result code, cut to bufferSize - 1 characters. False for an unknown code,
// whose text then says so.
bool mciGetErrorString(MCIERROR error, std::string& text, std::size_t bufferSize = 255);

}  // namespace sorvo::drives
