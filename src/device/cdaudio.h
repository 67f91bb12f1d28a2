#pragma once
// The requests the player sends to its CD audio device, each a single command of the device
// command layer with the flags the callers rely on. Every request returns the device's result
// code, 0 for success; none of them throws.
#include <QString>
#include <cstdint>
#include <string>

#include "drives/mci.h"

namespace sorvo::device {

using drives::MCIERROR;

// Opens a CD audio device on a drive ("D:" or "D:\"), waiting; the new id on success.
MCIERROR OpenCdAudio(const std::string& element, std::int32_t& deviceId);
MCIERROR CloseDevice(std::int32_t deviceId, bool wait);

MCIERROR SetTimeFormatMilliseconds(std::int32_t deviceId);
MCIERROR SetDoor(std::int32_t deviceId, bool open);
// Whether the tracks the disc marks as mastered with pre-emphasis play de-emphasised.
MCIERROR SetDeemphasis(std::int32_t deviceId, bool on);

// A status item, waiting unless told otherwise.
MCIERROR QueryStatus(std::int32_t deviceId, std::uint32_t item, std::uint32_t& value,
                     bool wait = true);
// A status item of one track, waiting.
MCIERROR QueryTrackStatus(std::int32_t deviceId, std::uint32_t item, std::uint32_t track,
                          std::uint32_t& value);
// MCI_INFO_MEDIA_IDENTITY or MCI_INFO_MEDIA_UPC into a buffer of bufferSize characters.
MCIERROR QueryInfo(std::int32_t deviceId, std::uint32_t what, std::uint32_t bufferSize,
                   std::string& text);

// The CD-Text title or performer (MCI_SORVO_INFO_TITLE or MCI_SORVO_INFO_PERFORMER) of the disc
// (track 0) or of a track, as the medium carries it.
MCIERROR QueryDiscText(std::int32_t deviceId, std::uint32_t what, std::uint32_t track,
                       std::string& text);

MCIERROR Play(std::int32_t deviceId);
MCIERROR Pause(std::int32_t deviceId);
MCIERROR Stop(std::int32_t deviceId, bool wait);
MCIERROR SeekTo(std::int32_t deviceId, std::uint32_t positionMs);
// Asks the running play to go on from fromMs without a break when it reaches atMs; the other
// drops what was asked.
MCIERROR ContinueAt(std::int32_t deviceId, std::uint32_t atMs, std::uint32_t fromMs);
MCIERROR DropContinuation(std::int32_t deviceId);

// The device's text for a result code, as a buffer of 255 characters holds it.
QString ErrorText(MCIERROR error);

}  // namespace sorvo::device
