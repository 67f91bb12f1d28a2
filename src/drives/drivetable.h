#pragma once
// The CD drives of this run, by drive letter, with the driver that serves each.
//
// Virtual drives come from SORVOCDPLAYER_DRIVES, a ';'-separated list of "X:=SOURCE" entries:
// SOURCE is "sim:" followed by ','-separated track lengths in milliseconds (a 'd' before a length
// makes a data track), "simfile:" followed by the path of a text file that holds such a list and
// may be changed while the program runs to exchange the disc (empty or missing: no disc), or the
// path of a disc image. Physical drives are added by the real
// driver. Bad entries are reported on standard error and skipped; the window tells the user of
// them once.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drives/cdaudiodriver.h"

namespace sorvo::drives {

// An entry of the drive list that was skipped, and why, in the user's words.
struct SkippedDriveEntry {
  std::string entry;
  std::string reason;
};

class DriveTable {
 public:
  static DriveTable& Instance();

  // Drive letters in letter order.
  std::vector<char> Letters();
  // The driver of a drive letter (any case), or null.
  std::shared_ptr<CdAudioDriver> Driver(char letter);

  // The letter of the drive that a device (such as /dev/sr0, or a link to it) belongs to, or 0.
  char LetterOfDevice(const std::string& device);

  // A disc image offered as drive D: when no drive list is given and the machine has no drive,
  // so that an installed player has something to play (its demo disc). Set before the first use.
  void SetDiscWithoutDrives(std::string image);

  // Replaces every drive (tests, and the first use, which reads the environment).
  void Clear();
  void Install(char letter, std::shared_ptr<CdAudioDriver> driver, std::string device = {});
  // Reads a drive list such as "D:=sim:1000,2000;E:=/discs/a.cue"; errors go to
  // standard error. Returns the number of drives added.
  int AddFromDriveList(const std::string& list);
  // The entries of the drive lists read so far (the environment's first) that were skipped, in
  // their order.
  std::vector<SkippedDriveEntry> SkippedEntries();

  // A disc image named on the command line or by a later start, as a drive of its own: the
  // drive that already serves that file, else a new drive on the first free letter from D:.
  // 0 with the reason, in Russian, when the image cannot serve or no letter is free.
  char AddImage(const std::string& path, std::string& reason);

 private:
  DriveTable() = default;
  void EnsureLoaded();

  bool loaded_ = false;
  std::string discWithoutDrives_;
  std::map<char, std::shared_ptr<CdAudioDriver>> drives_;
  std::map<char, std::string> devices_;  // the machine's drives only
  std::map<char, std::string> images_;   // the disc images' drives, by the image's full path
  std::vector<SkippedDriveEntry> skipped_;
};

// The drive functions the player was written against.
inline constexpr unsigned DRIVE_UNKNOWN = 0;
inline constexpr unsigned DRIVE_NO_ROOT_DIR = 1;
inline constexpr unsigned DRIVE_CDROM = 5;

// Root paths of the drives ("D:\"), each followed by a NUL, the list by a second NUL; cut to
// bufferSize characters like the system call it stands for.
std::string GetLogicalDriveStrings(std::size_t bufferSize = 256);
unsigned GetDriveType(const std::string& rootPath);

}  // namespace sorvo::drives
