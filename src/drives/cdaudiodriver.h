#pragma once
// What a CD drive must do for the device command layer. A driver serves one drive for the whole
// run (its play position outlives the devices opened on it); the command layer turns each
// request into calls of the primitives below, in milliseconds of disc time.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drives/disctext.h"
#include "drives/mci.h"

namespace sorvo::drives {

// One track of a disc: where it starts, in milliseconds from the start of the disc (track 1
// at 2000 ms), and whether it holds audio.
struct TocTrack {
  std::uint32_t startMs = 0;
  bool audio = true;
  bool preEmphasis = false;  // mastered with pre-emphasis, to be played through de-emphasis
  // Where INDEX 02, 03, ... begin, from the start of the disc.
  std::vector<std::uint32_t> indexMs{};
  // Where its pregap (INDEX 00) begins, 0 for none; the first track's only when that pregap
  // holds sound (hidden audio before track 1).
  std::uint32_t pregapMs = 0;
};

struct DiscToc {
  std::vector<TocTrack> tracks;    // track 1 first
  std::uint32_t leadOutMs = 0;     // where the last track ends
  std::optional<std::string> upc;  // the media catalogue number, when the disc has one
  int firstTrack = 1;              // the disc's own number of its first track

  std::uint32_t LengthMs() const { return tracks.empty() ? 0 : leadOutMs - tracks.front().startMs; }
  std::uint32_t TrackLengthMs(std::size_t index) const;
  // 1-based number of the track at a disc position; the last track at and after its start.
  std::uint32_t TrackAt(std::uint32_t positionMs) const;
};

// The state of one open device that lives in the command layer, not in the drive.
struct DeviceContext {
  MCIDEVICEID id = 0;
  std::uint32_t timeFormat = MCI_FORMAT_MSF;
};

class CdAudioDriver {
 public:
  virtual ~CdAudioDriver() = default;

  // Carries out one request for a device opened on this drive. The base class implements the
  // whole command set on top of the primitives; drivers override it to observe requests.
  virtual MCIERROR Send(DeviceContext& device, std::uint32_t command, std::uint32_t flags,
                        const MciParams& params);

  // Freedb disc id of a table of contents, 8 upper-case hex digits, for any disc up to 99:59:74.
  static std::string FreedbId(const DiscToc& toc);

 protected:
  // Primitives. Each returns 0 or an error code.
  virtual MCIERROR MediaPresent(bool& present) = 0;
  virtual MCIERROR ReadToc(DiscToc& toc) = 0;  // fails when no medium is present
  virtual MCIERROR Mode(std::uint32_t& mode) = 0;
  virtual MCIERROR Position(std::uint32_t& positionMs) = 0;
  virtual MCIERROR Play() = 0;  // from the current position to the end of the disc; returns at once
  virtual MCIERROR Pause() = 0;
  virtual MCIERROR Stop() = 0;
  virtual MCIERROR Seek(std::uint32_t positionMs) = 0;  // ends play; returns at the target
  virtual MCIERROR SetDoor(bool open) = 0;
  // Whether marked tracks are de-emphasised; by default there is nothing to filter.
  virtual MCIERROR SetDeemphasis(bool on);
  // When the running play reaches atMs it goes on from fromMs without a break; none drops what
  // was asked before. By default not supported.
  struct Continuation {
    std::uint32_t atMs = 0;
    std::uint32_t fromMs = 0;
  };
  virtual MCIERROR Continue(std::optional<Continuation> continuation);
  // The medium's identity text; by default the freedb id of its table of contents.
  virtual MCIERROR Identity(std::string& identity);
  // The medium's CD-Text; by default none (MCIERR_UNSUPPORTED_FUNCTION).
  virtual MCIERROR ReadText(DiscText& text);
  // The error that ended the last play early, told once (MCI_SORVO_STATUS_PLAY_ERROR); by
  // default no play ever fails after it started.
  virtual MCIERROR TakePlayError(MCIERROR& playError);

 private:
  MCIERROR Status(DeviceContext& device, std::uint32_t flags, MCI_STATUS_PARMS& p);
  MCIERROR Info(std::uint32_t flags, MCI_INFO_PARMS& p);
  MCIERROR SetCommand(DeviceContext& device, std::uint32_t flags, MCI_SET_PARMS* p);
  MCIERROR SeekCommand(DeviceContext& device, std::uint32_t flags, MCI_SEEK_PARMS* p);
  MCIERROR ContinueCommand(DeviceContext& device, std::uint32_t flags, MCI_PLAY_PARMS* p);
};

// Milliseconds of disc time and the packed minute/second/frame time format.
std::uint32_t MsToMsf(std::uint32_t ms);
std::uint32_t MsfToMs(std::uint32_t msf);

}  // namespace sorvo::drives
