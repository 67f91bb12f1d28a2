/*
 * Simulates a CD drive whose disc, door and play position are plain state under one mutex. No
 * thread moves the position: a play stores its starting clock time and position, and Advance works
 * out from them where it stands when a method needs to know. Send looks at the followed disc file
 * and then hands the request to CdAudioDriver, while the overrides answer for the medium, the mode
 * and the moves. Advance and ReadDiscFile take no lock themselves and expect the mutex to be held.
 */
#include "drives/virtualdrive.h"
#include "diag/diagnostics.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace sorvo::drives {

namespace {
constexpr std::uint32_t kLeadInMs = 2000;
}  // namespace

std::int64_t SteadyClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

VirtualDisc VirtualDisc::Audio(const std::vector<std::uint32_t>& lengthsMs) {
  VirtualDisc disc;
  for (const std::uint32_t length : lengthsMs) disc.tracks.push_back({length, true});
  return disc;
}

bool VirtualDisc::Parse(const std::string& text, VirtualDisc& disc, std::string& error) {
  // The result is cleared first and filled item by item, so after a failure it may hold some
  // tracks. A caller that must keep its disc has to parse into another one, as ReadDiscFile does.
  disc = VirtualDisc{};
  if (text.empty()) {
    error = "не указаны длины дорожек";
    return false;
  }
  std::istringstream in(text);
  std::string item;
  // Summed in 64 bits with the lead-in, so that a lead-out too large for the 32-bit positions is
  // found below instead of wrapping round.
  std::uint64_t total = kLeadInMs;
  while (std::getline(in, item, ',')) {
    Track track;
    std::string digits = item;
    if (!digits.empty() && (digits.front() == 'd' || digits.front() == 'D')) {
      track.audio = false;
      digits.erase(0, 1);
    }
    // Nine digits at most fit the 32-bit length. Signs and spaces are refused too, so "180000,
    // 200000" fails at its second item.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      error = "«" + item + "» — не длина дорожки в миллисекундах";
      return false;
    }
    track.lengthMs = static_cast<std::uint32_t>(std::stoul(digits));
    if (track.lengthMs == 0) {
      error = "дорожка не может длиться 0 мс";
      return false;
    }
    total += track.lengthMs;
    disc.tracks.push_back(track);
  }
  // std::getline yields no empty item after a final comma, so "180000," passes the loop and has to
  // be caught here.
  if (!text.empty() && text.back() == ',') {
    error = "пустая длина дорожки";
    return false;
  }
  if (disc.tracks.size() > 99) {
    error = "на диске не больше 99 дорожек";
    return false;
  }
  if (total > 0xFFFFFFFFull) {
    error = "диск слишком длинный";
    return false;
  }
  return true;
}

std::uint32_t VirtualDisc::LeadOutMs() const {
  std::uint32_t end = kLeadInMs + hiddenMs;
  for (const Track& track : tracks) end += track.lengthMs;
  return end;
}

// Starts are running sums from the lead-in: lengths 180000 and 200000 start at 2000 and 182000,
// with the lead-out at 382000. A hiddenMs of 5000 moves all three on by 5000, and track 1's pregap
// then begins at 2000.
DiscToc VirtualDisc::Toc() const {
  DiscToc toc;
  std::uint32_t start = kLeadInMs + hiddenMs;
  for (const Track& track : tracks) {
    toc.tracks.push_back({start, track.audio, track.preEmphasis, {}});
    if (track.pregapMs > 0 && track.pregapMs < start)
      toc.tracks.back().pregapMs = start - track.pregapMs;
    for (const std::uint32_t offset : track.indexOffsetsMs) {
      toc.tracks.back().indexMs.push_back(start + offset);
    }
    start += track.lengthMs;
  }
  toc.leadOutMs = start;
  if (hiddenMs > 0 && !toc.tracks.empty()) toc.tracks.front().pregapMs = kLeadInMs;
  toc.upc = upc;
  return toc;
}

VirtualDrive::VirtualDrive(std::optional<VirtualDisc> disc, std::shared_ptr<const Clock> clock)
    : disc_(std::move(disc)), clock_(std::move(clock)) {
  if (disc_) positionMs_ = kLeadInMs + disc_->hiddenMs;
}

MCIERROR VirtualDrive::Send(DeviceContext& device, std::uint32_t command, std::uint32_t flags,
                            const MciParams& params) {
  {
    // The lock ends before the base class runs, because the overrides below take the same mutex
    // and std::mutex cannot be locked twice by one thread.
    const std::lock_guard lock(mutex_);
    ReadDiscFile();
  }
  return CdAudioDriver::Send(device, command, flags, params);
}

void VirtualDrive::InsertDisc(VirtualDisc disc) {
  const std::lock_guard lock(mutex_);
  disc_ = std::move(disc);
  state_ = State::Stopped;
  positionMs_ = kLeadInMs + disc_->hiddenMs;  // a disc put in stands at its first track
}

void VirtualDrive::RemoveDisc() {
  const std::lock_guard lock(mutex_);
  disc_.reset();
  state_ = State::Stopped;
  positionMs_ = kLeadInMs;
}

bool VirtualDrive::DoorOpen() const {
  const std::lock_guard lock(mutex_);
  return doorOpen_;
}

void VirtualDrive::SetDoorOpen(bool open) {
  SetDoor(open);
}

void VirtualDrive::StartPlaying(std::uint32_t fromMs) {
  const std::lock_guard lock(mutex_);
  if (!HasMedium()) return;
  positionMs_ = fromMs;
  state_ = State::Playing;
  // Cleared by hand: the state goes straight to Playing, so Advance may see no stop that would end
  // an older continuation.
  continuation_.reset();
  playStartedAt_ = clock_->NowMs();
  playStartedFrom_ = fromMs;
}

void VirtualDrive::FollowDiscFile(std::filesystem::path path) {
  const std::lock_guard lock(mutex_);
  discFile_ = std::move(path);
  discFileStamp_.reset();
  discFileText_.clear();
  disc_.reset();
  state_ = State::Stopped;
  positionMs_ = kLeadInMs;
  ReadDiscFile();
}

void VirtualDrive::ReadDiscFile() {
  if (discFile_.empty()) return;
  // Only a file whose time or size changed is read again.
  std::error_code error;
  std::optional<std::pair<std::filesystem::file_time_type, std::uintmax_t>> stamp;
  const std::uintmax_t size = std::filesystem::file_size(discFile_, error);
  if (!error) {
    const auto time = std::filesystem::last_write_time(discFile_, error);
    if (!error) stamp.emplace(time, size);
  }
  if (stamp == discFileStamp_) return;
  // Stored before the text is judged, as the text is further down, so a text that is no disc is
  // reported once and not at every request.
  discFileStamp_ = stamp;

  std::string text;
  if (stamp) {
    std::ifstream in(discFile_, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Trimmed so that a final line end neither fails the parse nor counts as a change of disc.
  const auto first = text.find_first_not_of(" \t\r\n");
  text = first == std::string::npos
             ? std::string()
             : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  // Touching the file without changing the disc leaves the drive alone.
  if (text == discFileText_) return;
  discFileText_ = text;

  std::optional<VirtualDisc> disc;
  if (!text.empty()) {
    VirtualDisc parsed;
    std::string why;
    if (!VirtualDisc::Parse(text, parsed, why)) {
      diag::Report(
          diag::Severity::Warning, diag::Layer::Drives,
          "disc file \"" + discFile_.string() + "\": " + why + "; the drive keeps its disc");
      return;
    }
    disc = std::move(parsed);
  }
  disc_ = std::move(disc);
  state_ = State::Stopped;
  positionMs_ = kLeadInMs;
}

std::uint32_t VirtualDrive::CurrentPositionMs() const {
  const std::lock_guard lock(mutex_);
  Advance();
  return positionMs_;
}

bool VirtualDrive::Playing() const {
  const std::lock_guard lock(mutex_);
  Advance();
  return state_ == State::Playing;
}

bool VirtualDrive::Paused() const {
  const std::lock_guard lock(mutex_);
  return state_ == State::Paused;
}

// Works the position out afresh from the start of the play instead of adding steps, so it does not
// matter how often it is called.
void VirtualDrive::Advance() const {
  if (state_ != State::Playing || !disc_) {
    // A continuation lives as long as the play it was asked of: whatever ended the play (pause,
    // stop, seek, the door, another disc) ends it too.
    continuation_.reset();
    return;
  }
  const std::uint32_t end = disc_->LeadOutMs();
  const std::int64_t played = clock_->NowMs() - playStartedAt_;
  std::int64_t position = std::int64_t{playStartedFrom_} + std::max<std::int64_t>(played, 0);
  // Tested before the lead-out, so a continuation whose point is the lead-out itself goes on
  // instead of stopping.
  if (continuation_ && position >= continuation_->atMs) {
    // The play went on from the continuation's start the moment it reached its point.
    const auto [at, from] = *continuation_;
    continuation_.reset();
    // Moving the start keeps later calls right. For a play begun at clock 0 from 2000, with a
    // continuation at 10000 to 50000, a call at clock 9000 finds 11000: the start moves to clock
    // 8000 and the position becomes 51000.
    playStartedAt_ += std::int64_t{at} - playStartedFrom_;
    playStartedFrom_ = from;
    position = std::int64_t{from} + (position - at);
  }
  if (position >= end) {
    positionMs_ = end;
    state_ = State::Stopped;
  } else {
    positionMs_ = static_cast<std::uint32_t>(position);
  }
}

MCIERROR VirtualDrive::MediaPresent(bool& present) {
  const std::lock_guard lock(mutex_);
  present = HasMedium();
  return MCIERR_NO_ERROR;
}

MCIERROR VirtualDrive::ReadToc(DiscToc& toc) {
  const std::lock_guard lock(mutex_);
  if (!HasMedium()) return MCIERR_DEVICE_NOT_READY;
  toc = disc_->Toc();
  return MCIERR_NO_ERROR;
}

MCIERROR VirtualDrive::Mode(std::uint32_t& mode) {
  const std::lock_guard lock(mutex_);
  Advance();
  if (doorOpen_) {
    mode = MCI_MODE_OPEN;
  } else if (!disc_) {
    mode = MCI_MODE_NOT_READY;
  } else {
    mode = state_ == State::Playing  ? MCI_MODE_PLAY
           : state_ == State::Paused ? MCI_MODE_PAUSE
                                     : MCI_MODE_STOP;
  }
  return MCIERR_NO_ERROR;
}

MCIERROR VirtualDrive::Position(std::uint32_t& positionMs) {
  const std::lock_guard lock(mutex_);
  if (!HasMedium()) return MCIERR_DEVICE_NOT_READY;
  Advance();
  positionMs = positionMs_;
  return MCIERR_NO_ERROR;
}

MCIERROR VirtualDrive::Play() {
  const std::lock_guard lock(mutex_);
  if (!HasMedium()) return MCIERR_DEVICE_NOT_READY;
  Advance();
  // A play that ran to the end stands at the lead-out, so the position has to be moved back before
  // it can start again.
  if (positionMs_ >= disc_->LeadOutMs()) return MCIERR_OUTOFRANGE;
  state_ = State::Playing;
  // Anchors the play at this moment and position; with the old anchor, time spent paused would
  // count as played.
  playStartedAt_ = clock_->NowMs();
  playStartedFrom_ = positionMs_;
  return MCIERR_NO_ERROR;
}

MCIERROR VirtualDrive::Pause() {
  const std::lock_guard lock(mutex_);
  if (!HasMedium()) return MCIERR_DEVICE_NOT_READY;
  // Fixes the position at this moment, since the clock no longer moves it once the state is
  // Paused. On a stopped drive the call succeeds and changes nothing.
  Advance();
  if (state_ == State::Playing) state_ = State::Paused;
  return MCIERR_NO_ERROR;
}

MCIERROR VirtualDrive::Stop() {
  const std::lock_guard lock(mutex_);
  if (!HasMedium()) return MCIERR_DEVICE_NOT_READY;
  Advance();
  state_ = State::Stopped;
  return MCIERR_NO_ERROR;
}

MCIERROR VirtualDrive::Seek(std::uint32_t positionMs) {
  const std::lock_guard lock(mutex_);
  if (!HasMedium()) return MCIERR_DEVICE_NOT_READY;
  // A seek ends a play and leaves the drive stopped. The target is not checked here; Play refuses
  // one at or past the lead-out.
  state_ = State::Stopped;
  positionMs_ = positionMs;
  return MCIERR_NO_ERROR;
}

MCIERROR VirtualDrive::Continue(std::optional<Continuation> continuation) {
  const std::lock_guard lock(mutex_);
  if (!HasMedium()) return MCIERR_DEVICE_NOT_READY;
  Advance();
  if (!continuation) {
    continuation_.reset();
    return MCIERR_NO_ERROR;
  }
  // Only a running play whose position has not passed the point can take a continuation. A point
  // equal to the position is accepted and takes effect at the next Advance.
  if (state_ != State::Playing || positionMs_ > continuation->atMs) {
    return MCIERR_NONAPPLICABLE_FUNCTION;
  }
  continuation_ = *continuation;
  return MCIERR_NO_ERROR;
}

MCIERROR VirtualDrive::SetDoor(bool open) {
  const std::lock_guard lock(mutex_);
  doorOpen_ = open;
  // Opening and closing both stop the play; only opening also sends the position back to the
  // lead-in.
  state_ = State::Stopped;
  if (open) positionMs_ = kLeadInMs;
  return MCIERR_NO_ERROR;
}

MCIERROR VirtualDrive::ReadText(DiscText& text) {
  const std::lock_guard lock(mutex_);
  if (!HasMedium()) return MCIERR_DEVICE_NOT_READY;
  text = disc_->text;
  return MCIERR_NO_ERROR;
}

MCIERROR VirtualDrive::Identity(std::string& identity) {
  // Copied under the lock, which is then given up before the base version runs, as ReadToc and the
  // other overrides lock for themselves.
  std::optional<std::string> scripted;
  {
    const std::lock_guard lock(mutex_);
    if (!HasMedium()) return MCIERR_DEVICE_NOT_READY;
    scripted = disc_->identity;
  }
  if (scripted) {
    identity = *scripted;
    return MCIERR_NO_ERROR;
  }
  return CdAudioDriver::Identity(identity);
}

}  // namespace sorvo::drives
