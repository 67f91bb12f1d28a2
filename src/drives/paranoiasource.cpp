#include "drives/paranoiasource.h"

#include <cdio/cdio.h>
#include <cdio/mmc.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "audio/threadname.h"
#include "drives/cdiolog.h"
#include "drives/hiddenaudio.h"
#include "drives/indexsearch.h"

namespace sorvo::drives {
namespace {

// Four times real time leaves room for re-reads and is far quieter than full speed.
constexpr int kReadSpeed = 4;
// Re-reads of a sector before paranoia gives it up (and we play silence instead).
constexpr int kRetries = 2;
// Sectors the search for index marks may read on one disc: a minute or so of a slow drive's
// seeks, in the background; a disc without marks costs some 16 a track.
constexpr int kIndexSearchBudget = 1500;
constexpr std::chrono::milliseconds kIndexSearchPause{30};

// Paranoia's callback has no user data; a play reads on one thread, so a thread-local flag
// tells the reader that the sector just returned was given up.
thread_local bool sectorGivenUp = false;

void NoteParanoiaEvent(long /*position*/, paranoia_cb_mode_t event) {
  if (event == PARANOIA_CB_SKIP || event == PARANOIA_CB_READERR) sectorGivenUp = true;
}

class ParanoiaReader final : public AudioSectorReader {
 public:
  ParanoiaReader(std::shared_ptr<const void> owner, CdIo_t* cdio, cdrom_drive_t* drive,
                 cdrom_paranoia_t* paranoia)
      : owner_(std::move(owner)),
        cdio_(cdio),
        drive_(drive),
        paranoia_(paranoia),
        firstTrackLsn_(cdio_get_track_lsn(cdio, cdio_get_first_track_num(cdio))) {}
  ~ParanoiaReader() override {
    cdio_paranoia_free(paranoia_);
    cdio_cddap_close_no_free_cdio(drive_);
  }
  ParanoiaReader(const ParanoiaReader&) = delete;
  ParanoiaReader& operator=(const ParanoiaReader&) = delete;

  bool Read(std::int32_t lba, int count, std::int16_t* samples, std::string& error) override {
    return ReadSectors(lba, count, samples, false, error);
  }
  bool ReadExact(std::int32_t lba, int count, std::int16_t* samples, std::string& error) override {
    return ReadSectors(lba, count, samples, true, error);
  }

 private:
  std::shared_ptr<const void> owner_;  // keeps the handle open
  CdIo_t* cdio_;
  cdrom_drive_t* drive_;
  cdrom_paranoia_t* paranoia_;
  // Paranoia knows the disc from its first track on: what lies before it is read plainly.
  const lsn_t firstTrackLsn_;
  lsn_t next_ = -1;

  // Sectors before the first track, one READ CD of the drive each; false when the drive refuses.
  bool ReadBeforeFirstTrack(lsn_t lsn, std::int16_t* out, std::string& error) {
    std::array<std::uint8_t, kBytesPerSector> bytes{};
    if (cdio_read_audio_sectors(cdio_, bytes.data(), lsn, 1) != DRIVER_OP_SUCCESS) {
      error = "sector " + std::to_string(cdio_lsn_to_lba(lsn)) + " cannot be read";
      if (!LastCdioMessage().empty()) error += ": " + LastCdioMessage();
      return false;
    }
    // The disc's samples are little-endian, whatever the host's order.
    for (std::size_t i = 0; i < kFramesPerSector * 2; ++i) {
      out[i] = static_cast<std::int16_t>(bytes[i * 2] | (bytes[i * 2 + 1] << 8));
    }
    return true;
  }

  // A sector of a track given up plays as silence, or ends the read when it must be exact.
  bool ReadSectors(std::int32_t lba, int count, std::int16_t* samples, bool exact,
                   std::string& error) {
    lsn_t lsn = cdio_lba_to_lsn(lba);
    for (; count > 0 && lsn < firstTrackLsn_; --count, ++lsn) {
      // A drive that cannot read there ends the play's reach before the first track.
      if (!ReadBeforeFirstTrack(lsn, samples, error)) return false;
      samples += kFramesPerSector * 2;
      lba = cdio_lsn_to_lba(lsn + 1);
    }
    if (count == 0) return true;
    if (lsn != next_) cdio_paranoia_seek(paranoia_, lsn, SEEK_SET);
    next_ = -1;  // a read given up leaves paranoia's place unknown
    for (int i = 0; i < count; ++i) {
      sectorGivenUp = false;
      const std::int16_t* sector =
          cdio_paranoia_read_limited(paranoia_, NoteParanoiaEvent, kRetries);
      std::int16_t* out = samples + static_cast<std::size_t>(i) * kFramesPerSector * 2;
      if (sector == nullptr || sectorGivenUp) {
        if (exact) {
          error = "sector " + std::to_string(lba + i) + " cannot be read";
          return false;
        }
        std::fill_n(out, kFramesPerSector * 2, std::int16_t{0});
      } else {
        std::copy_n(sector, kFramesPerSector * 2, out);
      }
    }
    next_ = lsn + count;
    return true;
  }
};

// A play's reader and the search for hidden audio take turns on the medium's one handle.
class TurnTakingReader final : public AudioSectorReader {
 public:
  TurnTakingReader(std::unique_ptr<AudioSectorReader> reader, std::shared_ptr<std::mutex> turn)
      : reader_(std::move(reader)), turn_(std::move(turn)) {}
  bool Read(std::int32_t lba, int count, std::int16_t* samples, std::string& error) override {
    const std::lock_guard lock(*turn_);
    return reader_->Read(lba, count, samples, error);
  }
  bool ReadExact(std::int32_t lba, int count, std::int16_t* samples, std::string& error) override {
    const std::lock_guard lock(*turn_);
    return reader_->ReadExact(lba, count, samples, error);
  }

 private:
  const std::unique_ptr<AudioSectorReader> reader_;
  const std::shared_ptr<std::mutex> turn_;
};

class PhysicalMedium final : public CdioMedium,
                             public std::enable_shared_from_this<PhysicalMedium> {
 public:
  PhysicalMedium(std::string device, CdioHandle handle, DiscLayout layout)
      : device_(std::move(device)), handle_(std::move(handle)), layout_(std::move(layout)) {}

  DiscLayout Layout() const override {
    const std::lock_guard lock(layoutMutex_);
    return layout_;
  }
  CdIo_t* Handle() const { return handle_.get(); }

  std::unique_ptr<AudioSectorReader> NewReader(std::string& error) override {
    auto reader = NewParanoiaReader(handle_.get(), shared_from_this(), device_, error);
    if (!reader) return nullptr;
    return std::make_unique<TurnTakingReader>(std::move(reader), turn_);
  }

  // Starts looking for audio hidden before the first track, once the disc is shown.
  void FindHiddenAudio() {
    const DiscLayout layout = Layout();
    // The finder's reader holds no reference to this medium: it is ended before the handle.
    finder_.emplace(
        layout,
        [this](std::string& error) -> std::unique_ptr<AudioSectorReader> {
          auto reader = NewParanoiaReader(handle_.get(), nullptr, device_, error);
          if (!reader) return nullptr;
          return std::make_unique<TurnTakingReader>(std::move(reader), turn_);
        },
        [this](std::int32_t lba) {
          const std::lock_guard lock(layoutMutex_);
          layout_.hiddenLba = lba;
        });
  }

  // Starts looking for index marks in the drive's sub-channel, once the disc is shown.
  void FindIndexMarks() {
    markSearch_ = std::jthread([this, layout = Layout()](const std::stop_token& stop) {
      audio::NameThisThread("sorvo-indexes");
      const QReader drive = DriveQReader(handle_.get());
      const QReader read = [this, &drive](std::int32_t lba) {
        std::optional<QPosition> q;
        {
          const std::lock_guard lock(*turn_);
          q = drive(lba);
        }
        // Each read seeks away from a play's: a pause after it leaves the drive to the play.
        std::this_thread::sleep_for(kIndexSearchPause);
        return q;
      };
      const auto marks = SearchIndexMarks(layout, read, kIndexSearchBudget, stop);
      const std::lock_guard lock(layoutMutex_);
      layout_.SetIndexMarks(marks);
    });
  }

 private:
  const std::string device_;
  const CdioHandle handle_;
  mutable std::mutex layoutMutex_;
  DiscLayout layout_;  // only its hidden audio is learnt later
  const std::shared_ptr<std::mutex> turn_ = std::make_shared<std::mutex>();
  // Last: they end before the handle closes.
  std::optional<HiddenAudioFinder> finder_;
  std::jthread markSearch_;
};

bool SameDisc(const DiscLayout& a, const DiscLayout& b) {
  if (a.tracks.size() != b.tracks.size() || a.leadOutLba != b.leadOutLba || a.mcn != b.mcn) {
    return false;
  }
  for (std::size_t i = 0; i < a.tracks.size(); ++i) {
    if (a.tracks[i].lba != b.tracks[i].lba || a.tracks[i].audio != b.tracks[i].audio) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<AudioSectorReader> NewParanoiaReader(CdIo_t* cdio,
                                                     std::shared_ptr<const void> owner,
                                                     const std::string& name, std::string& error) {
  InstallCdioLogHandler();
  ClearCdioMessage();
  cdrom_drive_t* drive = cdio_cddap_identify_cdio(cdio, CDDA_MESSAGE_FORGETIT, nullptr);
  if (drive == nullptr || cdio_cddap_open(drive) != 0) {
    if (drive != nullptr) cdio_cddap_close_no_free_cdio(drive);
    error = "the disc in " + name + " cannot be read as audio";
    if (!LastCdioMessage().empty()) error += ": " + LastCdioMessage();
    return nullptr;
  }
  cdio_cddap_verbose_set(drive, CDDA_MESSAGE_FORGETIT, CDDA_MESSAGE_FORGETIT);
  cdio_cddap_speed_set(drive, kReadSpeed);  // not every drive obeys; playing goes on anyway
  cdrom_paranoia_t* paranoia = cdio_paranoia_init(drive);
  if (paranoia == nullptr) {
    cdio_cddap_close_no_free_cdio(drive);
    error = "the disc in " + name + " cannot be read as audio";
    return nullptr;
  }
  cdio_paranoia_modeset(paranoia, PARANOIA_MODE_OVERLAP);
  return std::make_unique<ParanoiaReader>(std::move(owner), cdio, drive, paranoia);
}

std::vector<std::string> CdDevicePaths() {
  InstallCdioLogHandler();
  std::vector<std::string> paths;
  std::vector<std::string> seen;  // real paths: /dev/cdrom and /dev/sr0 are one drive
  char** devices = cdio_get_devices(DRIVER_DEVICE);
  if (devices == nullptr) return paths;
  for (char** device = devices; *device != nullptr; ++device) {
    std::error_code ec;
    const std::string real = std::filesystem::canonical(*device, ec).string();
    const std::string key = ec ? std::string(*device) : real;
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    paths.emplace_back(*device);
  }
  cdio_free_device_list(devices);
  return paths;
}

CdioHandle OpenCdDevice(const std::string& device) {
  return CdioHandle(cdio_open(device.c_str(), DRIVER_DEVICE));
}

std::shared_ptr<CdioMedium> ParanoiaSource::CurrentMedium(std::string& error) {
  InstallCdioLogHandler();
  // A drive tells whether its disc changed since we last read it; only then read it again.
  if (medium_) {
    auto* physical = static_cast<PhysicalMedium*>(medium_.get());
    if (cdio_get_media_changed(physical->Handle()) == 0) return medium_;
  }
  ClearCdioMessage();
  CdioHandle handle = open_(device_);
  if (!handle) {
    error = "the drive " + device_ + " cannot be opened";
    if (!LastCdioMessage().empty()) error += ": " + LastCdioMessage();
    return nullptr;
  }
  DiscLayout layout;
  if (!ReadDiscLayout(handle.get(), layout, error)) {
    medium_.reset();
    return nullptr;
  }
  // A drive that cannot tell whether its disc changed is read again each time; the same disc
  // must stay the same medium, or a pause would lose its place.
  if (medium_ && SameDisc(medium_->Layout(), layout)) return medium_;
  layout.text = ReadCdText(handle.get(), layout.tracks.size());
  auto medium = std::make_shared<PhysicalMedium>(device_, std::move(handle), std::move(layout));
  medium->FindHiddenAudio();
  medium->FindIndexMarks();
  medium_ = std::move(medium);
  return medium_;
}

bool ParanoiaSource::SetDoor(bool open) {
  InstallCdioLogHandler();
  // Let go of the disc first: ejecting through our own handle would destroy it under us.
  medium_.reset();
  if (open) return cdio_eject_media_drive(device_.c_str()) == DRIVER_OP_SUCCESS;
  driver_id_t driver = DRIVER_DEVICE;
  return cdio_close_tray(device_.c_str(), &driver) == DRIVER_OP_SUCCESS;
}

bool ParanoiaSource::DoorOpen() {
  InstallCdioLogHandler();
  if (medium_) return false;
  const CdioHandle handle(cdio_open(device_.c_str(), DRIVER_DEVICE));
  return handle && mmc_get_tray_status(handle.get()) == 1;
}

}  // namespace sorvo::drives
