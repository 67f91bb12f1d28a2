#include "drives/cdiodrive.h"
#include "diag/diagnostics.h"

#include <algorithm>
#include <utility>

namespace sorvo::drives {

CdioDrive::CdioDrive(std::unique_ptr<DiscSource> source, std::string name)
    : source_(std::move(source)), name_(std::move(name)), output_(ReadyOutput::ForPlayer()) {}

CdioDrive::CdioDrive(std::unique_ptr<DiscSource> source, std::string name,
                     audio::AudioSinkFactory sinks)
    : source_(std::move(source)),
      name_(std::move(name)),
      output_(std::make_shared<ReadyOutput>(std::move(sinks))) {}

CdioDrive::~CdioDrive() {
  const std::lock_guard lock(mutex_);
  play_.reset();
  output_->Release(this);
}

void CdioDrive::CloseEndedPlay() {
  if (play_ && play_->Ended()) {
    // The error and its kind are read before EndPlay destroys the play. Reaching the end of the
    // disc is Failure::None and leaves playError_ as it is.
    const std::string error = play_->Error();
    if (!error.empty())
      diag::Report(diag::Severity::Error, diag::Layer::Drives, name_ + ": " + error);
    switch (play_->FailedOn()) {
      case AudioPlayback::Failure::Read:
        playError_ = MCIERR_READ_FAILED;
        break;
      case AudioPlayback::Failure::Output:
        playError_ = MCIERR_AUDIO_OUTPUT;
        break;
      case AudioPlayback::Failure::None:
        break;
    }
    EndPlay();
    state_ = State::Stopped;
  }
}

void CdioDrive::EndPlay() {
  if (!play_) return;
  // The output goes silent at once (Restart drops what it still holds) and waits for the next
  // play; the position is the frame heard last.
  auto sink = play_->Stop();
  frame_ = play_->PlayedFrame();
  play_.reset();
  output_->GiveBack(std::move(sink));
}

std::shared_ptr<CdioMedium> CdioDrive::Medium() {
  CloseEndedPlay();
  if (state_ == State::Playing) return medium_;
  std::string error;
  std::shared_ptr<CdioMedium> current = source_->CurrentMedium(error);
  if (current != medium_) {
    // Another disc (or none): stand at its start, stopped.
    medium_ = std::move(current);
    identity_.clear();
    state_ = State::Stopped;
    deemphasis_ = true;
    frame_ = medium_ ? medium_->Layout().FirstLba() * kFramesPerSector : 0;
  }
  if (medium_) {
    output_->Prepare(this);
  } else {
    output_->Release(this);
  }
  return medium_;
}

MCIERROR CdioDrive::MediaPresent(bool& present) {
  const std::lock_guard lock(mutex_);
  present = Medium() != nullptr;
  return MCIERR_NO_ERROR;
}

MCIERROR CdioDrive::ReadToc(DiscToc& toc) {
  const std::lock_guard lock(mutex_);
  const auto medium = Medium();
  if (!medium) return MCIERR_DEVICE_NOT_READY;
  toc = medium->Layout().ToDiscToc();
  return MCIERR_NO_ERROR;
}

MCIERROR CdioDrive::Identity(std::string& identity) {
  const std::lock_guard lock(mutex_);
  const auto medium = Medium();
  if (!medium) return MCIERR_DEVICE_NOT_READY;
  // Worked out once per medium: the periodic CD check asks for it every second, and what it is
  // made of (the tracks' starts and the lead-out) is fixed once the medium is read.
  if (identity_.empty()) identity_ = medium->Layout().FreedbId();
  identity = identity_;
  return identity.empty() ? MCIERR_HARDWARE : MCIERR_NO_ERROR;
}

MCIERROR CdioDrive::ReadText(DiscText& text) {
  const std::lock_guard lock(mutex_);
  const auto medium = Medium();
  if (!medium) return MCIERR_DEVICE_NOT_READY;
  text = medium->Layout().text;
  return MCIERR_NO_ERROR;
}

MCIERROR CdioDrive::TakePlayError(MCIERROR& playError) {
  const std::lock_guard lock(mutex_);
  // Closing first lets a failure that has just happened be told in this very call; the exchange
  // then clears it, so it is told once.
  CloseEndedPlay();
  playError = std::exchange(playError_, MCIERR_NO_ERROR);
  return MCIERR_NO_ERROR;
}

MCIERROR CdioDrive::Mode(std::uint32_t& mode) {
  const std::lock_guard lock(mutex_);
  CloseEndedPlay();
  if (state_ == State::Playing) {
    mode = MCI_MODE_PLAY;
  } else if (!Medium()) {
    // Medium may have found another disc and turned Paused into Stopped, so the branch below reads
    // state_ only after that call.
    mode = source_->DoorOpen() ? MCI_MODE_OPEN : MCI_MODE_NOT_READY;
  } else {
    mode = state_ == State::Paused ? MCI_MODE_PAUSE : MCI_MODE_STOP;
  }
  return MCIERR_NO_ERROR;
}

MCIERROR CdioDrive::Position(std::uint32_t& positionMs) {
  const std::lock_guard lock(mutex_);
  if (!Medium()) return MCIERR_DEVICE_NOT_READY;
  positionMs = FrameToMs(play_ ? play_->PlayedFrame() : frame_);
  return MCIERR_NO_ERROR;
}

MCIERROR CdioDrive::Play() {
  const std::lock_guard lock(mutex_);
  const auto medium = Medium();
  if (!medium) return MCIERR_DEVICE_NOT_READY;
  if (state_ == State::Playing) return MCIERR_NO_ERROR;
  playError_ = MCIERR_NO_ERROR;
  // At the end of the disc there is nothing left to play.
  if (frame_ >= medium->Layout().leadOutLba * kFramesPerSector) return MCIERR_OUTOFRANGE;
  std::string error;
  bool pending = false;
  auto sink = output_->Take(error, pending);
  if (!sink && !pending) {
    diag::Report(diag::Severity::Error, diag::Layer::Drives, name_ + ": " + error);
    return MCIERR_AUDIO_OUTPUT;
  }
  auto reader = medium->NewReader(error);
  if (!reader) {
    diag::Report(diag::Severity::Error, diag::Layer::Drives, name_ + ": " + error);
    output_->GiveBack(std::move(sink));
    return MCIERR_READ_FAILED;
  }
  if (sink) {
    play_ = std::make_unique<AudioPlayback>(std::move(reader), medium->Layout(), std::move(sink),
                                            frame_, deemphasis_);
  } else {
    // The output is still being opened: the play waits for it on its own thread, and a failure
    // is told as the play's error, as one that ends a play later is.
    play_ = std::make_unique<AudioPlayback>(
        std::move(reader), medium->Layout(),
        [output = output_](const std::stop_token& stop, std::string& why) {
          return output->Await(stop, why);
        },
        frame_, deemphasis_);
  }
  state_ = State::Playing;
  return MCIERR_NO_ERROR;
}

MCIERROR CdioDrive::Pause() {
  const std::lock_guard lock(mutex_);
  if (!Medium()) return MCIERR_DEVICE_NOT_READY;
  if (state_ == State::Playing) {
    // Pausing ends the play altogether and differs from stopping only in the state Mode reports. A
    // drive that is not playing keeps its state.
    EndPlay();
    state_ = State::Paused;
  }
  return MCIERR_NO_ERROR;
}

MCIERROR CdioDrive::Stop() {
  const std::lock_guard lock(mutex_);
  if (!Medium()) return MCIERR_DEVICE_NOT_READY;
  // The position stays where the listener was; Stop does not go back to the start of the disc.
  EndPlay();
  state_ = State::Stopped;
  playError_ = MCIERR_NO_ERROR;
  return MCIERR_NO_ERROR;
}

MCIERROR CdioDrive::Seek(std::uint32_t positionMs) {
  const std::lock_guard lock(mutex_);
  const auto medium = Medium();
  if (!medium) return MCIERR_DEVICE_NOT_READY;
  const DiscLayout& layout = medium->Layout();
  const std::int32_t target = MsToSector(positionMs);
  if (target > layout.leadOutLba) return MCIERR_OUTOFRANGE;
  EndPlay();
  state_ = State::Stopped;
  playError_ = MCIERR_NO_ERROR;
  // A target in the lead-in stands where the audio begins: the first track, or the audio hidden
  // before it.
  frame_ = std::max(target, layout.PlayStartLba()) * kFramesPerSector;
  return MCIERR_NO_ERROR;
}

MCIERROR CdioDrive::Continue(std::optional<Continuation> continuation) {
  const std::lock_guard lock(mutex_);
  const auto medium = Medium();
  if (!medium) return MCIERR_DEVICE_NOT_READY;
  if (!continuation) {
    if (play_) play_->DropJump();
    return MCIERR_NO_ERROR;
  }
  // Only a running play can go on; one that has read past the point asked comes too late.
  if (state_ != State::Playing || !play_) return MCIERR_NONAPPLICABLE_FUNCTION;
  const DiscLayout& layout = medium->Layout();
  const std::int64_t from =
      std::int64_t{std::max(MsToSector(continuation->fromMs), layout.PlayStartLba())} *
      kFramesPerSector;
  if (!play_->QueueJump(MsToSector(continuation->atMs), from)) {
    return MCIERR_NONAPPLICABLE_FUNCTION;
  }
  return MCIERR_NO_ERROR;
}

MCIERROR CdioDrive::SetDeemphasis(bool on) {
  const std::lock_guard lock(mutex_);
  if (!Medium()) return MCIERR_DEVICE_NOT_READY;
  deemphasis_ = on;
  if (play_) play_->SetDeemphasis(on);
  return MCIERR_NO_ERROR;
}

MCIERROR CdioDrive::SetDoor(bool open) {
  const std::lock_guard lock(mutex_);
  EndPlay();
  state_ = State::Stopped;
  playError_ = MCIERR_NO_ERROR;
  if (!source_->SetDoor(open)) return MCIERR_HARDWARE;
  // Called for its effect: it takes up the disc now in the drive, or its absence, and prepares or
  // releases the output to match.
  Medium();
  return MCIERR_NO_ERROR;
}

}  // namespace sorvo::drives
