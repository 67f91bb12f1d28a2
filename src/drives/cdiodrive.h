#pragma once
// The drive that plays real audio: a disc image or a CD drive of the machine, played digitally
// through the sound output. Requests answer from the drive's own state while it plays, so the
// window thread never waits for a disc read, nor for the sound system: play, pause, stop and seek
// start or end a play. While a disc is in the drive a sound output stays open, so a play sounds
// at once.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "audio/audiosink.h"
#include "drives/audioplayback.h"
#include "drives/cdaudiodriver.h"
#include "drives/cdiosource.h"
#include "drives/readyoutput.h"

namespace sorvo::drives {

class CdioDrive final : public CdAudioDriver {
 public:
  // `name` names the drive in messages on standard error (the image path or the device). Plays
  // through the player's one output (ReadyOutput::ForPlayer()).
  CdioDrive(std::unique_ptr<DiscSource> source, std::string name);
  // Plays through outputs of its own from `sinks`.
  CdioDrive(std::unique_ptr<DiscSource> source, std::string name, audio::AudioSinkFactory sinks);
  ~CdioDrive() override;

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
  MCIERROR SetDeemphasis(bool on) override;
  MCIERROR Continue(std::optional<Continuation> continuation) override;
  MCIERROR Identity(std::string& identity) override;
  MCIERROR ReadText(DiscText& text) override;
  MCIERROR TakePlayError(MCIERROR& playError) override;

 private:
  enum class State { Stopped, Playing, Paused };

  // All with mutex_ held.
  // Closes a play that ended by itself (end of the disc, or a read that failed).
  void CloseEndedPlay();
  // Ends the play and keeps the position the listener reached.
  void EndPlay();
  // The medium in the drive: while playing the one being played, else asked of the source.
  std::shared_ptr<CdioMedium> Medium();

  mutable std::mutex mutex_;
  const std::unique_ptr<DiscSource> source_;
  const std::string name_;
  const std::shared_ptr<ReadyOutput> output_;  // open while a disc is in the drive
  std::shared_ptr<CdioMedium> medium_;
  std::string identity_;  // of medium_, once asked
  std::unique_ptr<AudioPlayback> play_;
  State state_ = State::Stopped;
  MCIERROR playError_ = MCIERR_NO_ERROR;  // what ended the last play early, until told
  std::int64_t frame_ = 0;  // the position while no play runs, in absolute sample frames
  bool deemphasis_ = true;  // for the medium in the drive
};

}  // namespace sorvo::drives
