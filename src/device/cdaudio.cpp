/*
 * Turns operations on a CD device into single mciSendCommand calls: a parameter block is filled,
 * flags say which of its fields count, and the MCIERROR comes back, 0 meaning success. OpenCdAudio
 * yields the device id that the other commands take until CloseDevice. No state is kept here
 * between calls, so the caller holds the id and keeps the order. Query results go out through
 * reference parameters, which a failed command leaves untouched.
 */
#include "device/cdaudio.h"

namespace sorvo::device {

using namespace drives;

namespace {
MCIDEVICEID Id(std::int32_t deviceId) {
  return static_cast<MCIDEVICEID>(deviceId);
}

// The track is stored even for QueryStatus, which passes 0; without MCI_TRACK in the flags it does
// not count.
MCIERROR SendStatus(std::int32_t deviceId, std::uint32_t flags, std::uint32_t item,
                    std::uint32_t track, std::uint32_t& value) {
  MCI_STATUS_PARMS status;
  status.dwItem = item;
  status.dwTrack = track;
  const MCIERROR error = mciSendCommand(Id(deviceId), MCI_STATUS, flags, &status);
  if (error == 0) value = status.dwReturn;
  return error;
}
}  // namespace

MCIERROR OpenCdAudio(const std::string& element, std::int32_t& deviceId) {
  MCI_OPEN_PARMS open;
  open.lpstrDeviceType = "CDAudio";
  open.lpstrElementName = element;
  // No device exists yet, hence id 0; MCI_WAIT makes the new id available when the call returns.
  const MCIERROR error =
      mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, &open);
  if (error == 0) deviceId = static_cast<std::int32_t>(open.wDeviceID);
  return error;
}

// Without wait, success means only that the closing was accepted, not that it has finished.
MCIERROR CloseDevice(std::int32_t deviceId, bool wait) {
  MCI_GENERIC_PARMS generic;
  return mciSendCommand(Id(deviceId), MCI_CLOSE, wait ? MCI_WAIT : 0, &generic);
}

MCIERROR SetTimeFormatMilliseconds(std::int32_t deviceId) {
  MCI_SET_PARMS set;
  set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  return mciSendCommand(Id(deviceId), MCI_SET, MCI_SET_TIME_FORMAT, &set);
}

// The direction is in the flag itself, so the block needs no field set.
MCIERROR SetDoor(std::int32_t deviceId, bool open) {
  MCI_SET_PARMS set;
  return mciSendCommand(Id(deviceId), MCI_SET,
                        (open ? MCI_SET_DOOR_OPEN : MCI_SET_DOOR_CLOSED) | MCI_WAIT, &set);
}

MCIERROR SetDeemphasis(std::int32_t deviceId, bool on) {
  MCI_SET_PARMS set;
  return mciSendCommand(
      Id(deviceId), MCI_SET,
      (on ? MCI_SORVO_SET_DEEMPHASIS_ON : MCI_SORVO_SET_DEEMPHASIS_OFF) | MCI_WAIT, &set);
}

MCIERROR QueryStatus(std::int32_t deviceId, std::uint32_t item, std::uint32_t& value, bool wait) {
  return SendStatus(deviceId, MCI_STATUS_ITEM | (wait ? MCI_WAIT : 0), item, 0, value);
}

MCIERROR QueryTrackStatus(std::int32_t deviceId, std::uint32_t item, std::uint32_t track,
                          std::uint32_t& value) {
  return SendStatus(deviceId, MCI_STATUS_ITEM | MCI_TRACK | MCI_WAIT, item, track, value);
}

MCIERROR QueryInfo(std::int32_t deviceId, std::uint32_t what, std::uint32_t bufferSize,
                   std::string& text) {
  MCI_INFO_PARMS info;
  info.dwRetSize = bufferSize;
  const MCIERROR error = mciSendCommand(Id(deviceId), MCI_INFO, what | MCI_WAIT, &info);
  if (error == 0) text = info.lpstrReturn;
  return error;
}

MCIERROR QueryDiscText(std::int32_t deviceId, std::uint32_t what, std::uint32_t track,
                       std::string& text) {
  MCI_INFO_PARMS info;
  info.dwRetSize = 4096;
  info.dwTrack = track;
  const MCIERROR error = mciSendCommand(Id(deviceId), MCI_INFO, what | MCI_WAIT, &info);
  if (error == 0) text = info.lpstrReturn;
  return error;
}

// With neither MCI_FROM nor MCI_TO, playing starts at the current position, and the call does not
// wait for its end.
MCIERROR Play(std::int32_t deviceId) {
  MCI_PLAY_PARMS play;
  return mciSendCommand(Id(deviceId), MCI_PLAY, 0, &play);
}

MCIERROR Pause(std::int32_t deviceId) {
  MCI_GENERIC_PARMS generic;
  return mciSendCommand(Id(deviceId), MCI_PAUSE, 0, &generic);
}

MCIERROR Stop(std::int32_t deviceId, bool wait) {
  MCI_GENERIC_PARMS generic;
  return mciSendCommand(Id(deviceId), MCI_STOP, wait ? MCI_WAIT : 0, &generic);
}

// The position is read in the device's current time format, so SetTimeFormatMilliseconds must have
// succeeded before.
MCIERROR SeekTo(std::int32_t deviceId, std::uint32_t positionMs) {
  MCI_SEEK_PARMS seek;
  seek.dwTo = positionMs;
  return mciSendCommand(Id(deviceId), MCI_SEEK, MCI_TO | MCI_WAIT, &seek);
}

// The arguments cross over: atMs travels in dwTo and fromMs in dwFrom, so ContinueAt(id, 5000,
// 9000) sends dwTo 5000 and dwFrom 9000.
MCIERROR ContinueAt(std::int32_t deviceId, std::uint32_t atMs, std::uint32_t fromMs) {
  MCI_PLAY_PARMS play;
  play.dwFrom = fromMs;
  play.dwTo = atMs;
  return mciSendCommand(Id(deviceId), MCI_SORVO_CONTINUE, MCI_FROM | MCI_TO, &play);
}

// The same command as ContinueAt; the missing MCI_FROM and MCI_TO flags tell the two apart.
MCIERROR DropContinuation(std::int32_t deviceId) {
  MCI_PLAY_PARMS play;
  return mciSendCommand(Id(deviceId), MCI_SORVO_CONTINUE, 0, &play);
}

QString ErrorText(MCIERROR error) {
  std::string text;
  mciGetErrorString(error, text, 255);
  return QString::fromStdString(text);
}

}  // namespace sorvo::device
