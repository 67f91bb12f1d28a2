/*
 * Maps drive letters to the drivers that serve them, for the whole process. The first query fills
 * the table in a fixed order: the environment's drive list, then the machine's drives on the
 * letters left free, then the demo disc if there is still nothing. Clear and Install mark the
 * table as loaded, so after them the environment is no longer read. The letter is the key that
 * ties a driver to its device path or image path, and the functions at the end answer from the
 * same table.
 */
#include "drives/drivetable.h"
#include "diag/diagnostics.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "drives/realdrive.h"
#include "drives/virtualdrive.h"

namespace sorvo::drives {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A file's path with links and "." or ".." resolved, so that two names of one image match.
std::string FullPath(const std::string& path) {
  std::error_code error;
  // Resolves the part of the path that exists and only normalises the rest, so a missing file is
  // no error; on a real error the path is tidied as text.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return (error ? std::filesystem::path(path).lexically_normal() : resolved).string();
}

}  // namespace

DriveTable& DriveTable::Instance() {
  static DriveTable table;
  return table;
}

void DriveTable::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  const char* list = std::getenv("SORVOCDPLAYER_DRIVES");
  if (list != nullptr) AddFromDriveList(list);
  // The machine's own drives take the first letters from D: that the virtual ones left free.
  char letter = 'D';
  // With D: and F: taken by the list, two physical drives get E: and G:. Past Z: the remaining
  // ones are left out.
  for (auto& drive : PhysicalDrives()) {
    while (letter <= 'Z' && drives_.count(letter) != 0) ++letter;
    if (letter > 'Z') break;
    drives_.emplace(letter, std::move(drive.driver));
    devices_.emplace(letter, std::move(drive.device));
  }
  // A variable that is set but empty still counts as a list and keeps the demo disc away.
  if (list == nullptr && drives_.empty() && !discWithoutDrives_.empty()) {
    std::string error;
    if (auto driver = OpenImageDrive(discWithoutDrives_, error)) {
      drives_.emplace('D', std::move(driver));
    } else {
      diag::Report(diag::Severity::Warning, diag::Layer::Drives,
                   "the demo disc cannot be offered: " + error);
    }
  }
}

void DriveTable::SetDiscWithoutDrives(std::string image) {
  discWithoutDrives_ = std::move(image);
}

std::vector<char> DriveTable::Letters() {
  EnsureLoaded();
  std::vector<char> letters;
  for (const auto& [letter, driver] : drives_) letters.push_back(letter);
  return letters;
}

std::shared_ptr<CdAudioDriver> DriveTable::Driver(char letter) {
  EnsureLoaded();
  // The keys are upper case. The inner cast is needed because toupper is undefined for a negative
  // char.
  const auto it = drives_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  return it == drives_.end() ? nullptr : it->second;
}

char DriveTable::LetterOfDevice(const std::string& device) {
  EnsureLoaded();
  // Links such as /dev/cdrom name the same device.
  const std::string wanted = FullPath(device);
  for (const auto& [letter, path] : devices_) {
    if (!path.empty() && FullPath(path) == wanted) return letter;
  }
  return 0;
}

void DriveTable::Clear() {
  loaded_ = true;
  drives_.clear();
  devices_.clear();
  images_.clear();
  skipped_.clear();
}

char DriveTable::AddImage(const std::string& path, std::string& reason) {
  // Loaded first, so that the listed and physical drives have their letters before a free one is
  // sought.
  EnsureLoaded();
  const std::string image = FullPath(path);
  for (const auto& [letter, served] : images_) {
    if (served == image && drives_.count(letter) != 0) return letter;
  }
  char letter = 'D';
  while (letter <= 'Z' && drives_.count(letter) != 0) ++letter;
  if (letter > 'Z') {
    reason = "для образа диска " + path + " не осталось свободной буквы дисковода";
    return 0;
  }
  std::shared_ptr<CdAudioDriver> driver = OpenImageDrive(path, reason);
  if (!driver) return 0;
  drives_.emplace(letter, std::move(driver));
  images_[letter] = image;
  return letter;
}

std::vector<SkippedDriveEntry> DriveTable::SkippedEntries() {
  EnsureLoaded();
  return skipped_;
}

void DriveTable::Install(char letter, std::shared_ptr<CdAudioDriver> driver, std::string device) {
  loaded_ = true;
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  drives_[letter] = std::move(driver);
  // The letter no longer serves its former image; a stale entry would make AddImage return this
  // drive for it.
  images_.erase(letter);
  if (device.empty()) {
    devices_.erase(letter);
  } else {
    devices_[letter] = std::move(device);
  }
}

int DriveTable::AddFromDriveList(const std::string& list) {
  int added = 0;
  std::istringstream in(list);
  std::string entry;
  // A ';' ends an entry wherever it stands, so a path cannot hold one.
  while (std::getline(in, entry, ';')) {
    entry = Trim(entry);
    if (entry.empty()) continue;
    // Told on standard error, and kept for the window to tell the user once.
    const auto report = [&](const std::string& why) {
      diag::Report(diag::Severity::Warning, diag::Layer::Drives,
                   "SORVOCDPLAYER_DRIVES entry \"" + entry + "\" skipped: " + why);
      skipped_.push_back({entry, why});
    };
    // In "D:=sim:1000" the letter is at 0 and the source starts at 3; a blank between letter and
    // colon is refused.
    if (entry.size() < 3 || entry[1] != ':' || entry[2] != '=') {
      report("запись не вида «X:=источник»");
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(entry[0]))) {
      report("«" + entry.substr(0, 1) + "» — не буква дисковода");
      continue;
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
    if (drives_.count(letter) != 0) {
      report(std::string("дисковод ") + letter + ": уже задан");
      continue;
    }
    const std::string source = Trim(entry.substr(3));
    std::shared_ptr<CdAudioDriver> driver;
    if (source.rfind("sim:", 0) == 0) {
      const std::string tracks = source.substr(4);
      if (tracks.empty()) {
        driver = std::make_shared<VirtualDrive>(std::nullopt);  // an empty drive
      } else {
        VirtualDisc disc;
        std::string error;
        if (!VirtualDisc::Parse(tracks, disc, error)) {
          report(error);
          continue;
        }
        driver = std::make_shared<VirtualDrive>(std::move(disc));
      }
    } else if (source.rfind("simfile:", 0) == 0) {
      const std::string file = Trim(source.substr(8));
      if (file.empty()) {
        report("не указан файл диска");
        continue;
      }
      // Begins without a disc; whether the file exists is not checked here, so the entry is added
      // either way.
      auto drive = std::make_shared<VirtualDrive>(std::nullopt);
      drive->FollowDiscFile(file);
      driver = std::move(drive);
    } else if (source.empty()) {
      report("не указан источник");
      continue;
    } else {
      std::string error;
      driver = OpenImageDrive(source, error);
      if (!driver) {
        report(error);
        continue;
      }
      // Lets AddImage find this drive for the same file. The letter was found free above, so the
      // emplace below does add the driver.
      images_[letter] = FullPath(source);
    }
    drives_.emplace(letter, std::move(driver));
    ++added;
  }
  return added;
}

// D: and E: give 9 characters: 4 for each drive and the closing NUL. No drives give a single NUL;
// 26 drives need 105, within the default size.
std::string GetLogicalDriveStrings(std::size_t bufferSize) {
  std::string buffer;
  for (const char letter : DriveTable::Instance().Letters()) {
    buffer += letter;
    buffer += ":\\";
    buffer += '\0';
  }
  buffer += '\0';
  if (buffer.size() > bufferSize) buffer.resize(bufferSize);
  return buffer;
}

// Looks at the first two characters only, so "D:" and "d:\" give the same answer. A drive without
// a disc is still DRIVE_CDROM.
unsigned GetDriveType(const std::string& rootPath) {
  if (rootPath.size() < 2 || rootPath[1] != ':') return DRIVE_NO_ROOT_DIR;
  return DriveTable::Instance().Driver(rootPath[0]) ? DRIVE_CDROM : DRIVE_NO_ROOT_DIR;
}

}  // namespace sorvo::drives
