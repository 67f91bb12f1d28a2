#pragma once
// A scripted CD drive for tests and demonstrations: a table of contents, a medium that can be
// taken out and put in, a door, and a play position that moves along a clock. It keeps nothing
// per request, so a drive that plays for days stays the size it started with.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "drives/cdaudiodriver.h"

namespace sorvo::drives {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() const = 0;
};

class SteadyClock final : public Clock {
 public:
  std::int64_t NowMs() const override;
};

class ManualClock final : public Clock {
 public:
  std::int64_t NowMs() const override { return now_; }
  void Advance(std::int64_t ms) { now_ += ms; }

 private:
  std::int64_t now_ = 0;
};

// A disc for the virtual drive.
struct VirtualDisc {
  struct Track {
    std::uint32_t lengthMs = 0;
    bool audio = true;
    bool preEmphasis = false;
    std::vector<std::uint32_t> indexOffsetsMs{};  // INDEX 02 and on, from the track's start
    std::uint32_t pregapMs = 0;  // the end of the track before that is this track's pregap
  };
  std::vector<Track> tracks;
  std::optional<std::string> identity;  // by default the freedb id of the table of contents
  std::optional<std::string> upc;
  DiscText text;
  // Audio before track 1's start (its pregap holds sound): the first track starts this much
  // after the lead-in, and a seek may go back into it.
  std::uint32_t hiddenMs = 0;

  // Track lengths in milliseconds, all audio.
  static VirtualDisc Audio(const std::vector<std::uint32_t>& lengthsMs);
  // Parses "180000,200000,d240000"; false with a message for anything else.
  static bool Parse(const std::string& text, VirtualDisc& disc, std::string& error);
  DiscToc Toc() const;
  // Where the last track ends, without building the table of contents.
  std::uint32_t LeadOutMs() const;
};

// Tests observe and fail its requests through a subclass that overrides Send.
class VirtualDrive : public CdAudioDriver {
 public:
  explicit VirtualDrive(std::optional<VirtualDisc> disc,
                        std::shared_ptr<const Clock> clock = std::make_shared<SteadyClock>());

  MCIERROR Send(DeviceContext& device, std::uint32_t command, std::uint32_t flags,
                const MciParams& params) override;

  // The disc: taking it out leaves the drive empty; putting one in replaces any other.
  void InsertDisc(VirtualDisc disc);
  void RemoveDisc();
  bool DoorOpen() const;
  void SetDoorOpen(bool open);
  // Starts playing as if another program had started it.
  void StartPlaying(std::uint32_t fromMs);
  // Takes the disc from a small text file, so that a person can exchange it while a program
  // runs: the file holds track lengths as VirtualDisc::Parse reads them, and a missing or empty
  // file is an empty drive. The file is looked at before every request; when its text changed,
  // the disc is replaced as if taken out and another put in. A text that is no disc is reported
  // on standard error and the drive keeps the disc it has.
  void FollowDiscFile(std::filesystem::path path);

  std::uint32_t CurrentPositionMs() const;
  bool Playing() const;
  bool Paused() const;

 protected:
  MCIERROR MediaPresent(bool& present) override;
  MCIERROR ReadToc(DiscToc& toc) override;
  MCIERROR Mode(std::uint32_t& mode) override;
  MCIERROR Position(std::uint32_t& positionMs) override;
  MCIERROR Play() override;
  MCIERROR Pause() override;
  MCIERROR Stop() override;
  MCIERROR Seek(std::uint32_t positionMs) override;
  MCIERROR SetDoor(bool open) override;
  MCIERROR Continue(std::optional<Continuation> continuation) override;
  MCIERROR Identity(std::string& identity) override;
  MCIERROR ReadText(DiscText& text) override;

 private:
  enum class State { Stopped, Playing, Paused };
  bool HasMedium() const { return disc_.has_value() && !doorOpen_; }
  // Brings the position up to the clock; play stops by itself at the end of the disc.
  void Advance() const;
  // Replaces the disc when the followed disc file says so; called with the mutex held.
  void ReadDiscFile();

  mutable std::mutex mutex_;
  std::optional<VirtualDisc> disc_;
  std::shared_ptr<const Clock> clock_;
  bool doorOpen_ = false;
  mutable State state_ = State::Stopped;
  mutable std::uint32_t positionMs_ = 2000;
  mutable std::int64_t playStartedAt_ = 0;
  mutable std::uint32_t playStartedFrom_ = 0;
  // A play asked to go on elsewhere when it reaches a point.
  mutable std::optional<Continuation> continuation_;
  std::filesystem::path discFile_;  // empty: no disc file is followed
  std::optional<std::pair<std::filesystem::file_time_type, std::uintmax_t>> discFileStamp_;
  std::string discFileText_;
};

}  // namespace sorvo::drives
