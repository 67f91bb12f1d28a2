/*
 * Makes a fresh private folder for each copy, under a per-user base taken from the environment.
 * The base's subfolder is created and checked, leftovers of dead processes are removed once per
 * process, and then a uniquely named folder is made. The process id in that name is what a later
 * process uses to recognise leftovers.
 */
#include "drives/privatecopies.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <set>

namespace sorvo::drives {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCopyPrefix = "copy-";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  // A relative path counts as unset, so the next variable is tried.
  return value != nullptr && value[0] == '/' ? value : std::string();
}

fs::path BaseFolder() {
  if (std::string runtime = Environment("XDG_RUNTIME_DIR"); !runtime.empty()) return runtime;
  if (std::string cache = Environment("XDG_CACHE_HOME"); !cache.empty()) return cache;
  if (std::string home = Environment("HOME"); !home.empty()) return fs::path(home) / ".cache";
  return {};
}

// The folder of our copies, made when missing; only a folder of this user that no one else may
// enter is used, since another user's folder or link could read or swap the copies.
bool OwnFolder(const fs::path& folder, std::string& error) {
  std::error_code ec;
  fs::create_directories(folder.parent_path(), ec);
  ::mkdir(folder.c_str(), 0700);
  struct stat info {};
  // The results of the creating calls are ignored, as the folder may already exist; this check
  // decides. lstat does not follow a link, so a link fails S_ISDIR, and mode 0750 fails because
  // 0750 & 077 is 050.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0) {
    error = "нет личной папки " + folder.string() + " для временных копий";
    return false;
  }
  return true;
}

// "copy-<pid>-XXXXXX" of a process that no longer runs.
bool LeftOfADeadProcess(const std::string& name) {
  if (name.rfind(kCopyPrefix, 0) != 0) return false;
  const std::string rest = name.substr(std::string(kCopyPrefix).size());
  char* end = nullptr;
  errno = 0;
  const long pid = std::strtol(rest.c_str(), &end, 10);
  // "copy-123-abcdef" stops at the second '-' with pid 123. Zero and negative numbers are refused
  // because kill would take them as process groups.
  if (errno != 0 || end == rest.c_str() || *end != '-' || pid <= 0 || pid == ::getpid()) {
    return false;
  }
  // Signal 0 only tests for existence; EPERM means the process lives, so its copy stays.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void ClearLeftovers(const fs::path& folder) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (LeftOfADeadProcess(entry.path().filename().string())) fs::remove_all(entry.path(), ec);
  }
}

}  // namespace

fs::path MakePrivateCopyFolder(std::string& error) {
  const fs::path base = BaseFolder();
  if (base.empty()) {
    error = "нет папки для временных копий (XDG_RUNTIME_DIR, HOME)";
    return {};
  }
  const fs::path folder = base / "sorvocdplayer";
  if (!OwnFolder(folder, error)) return {};
  {
    static std::mutex mutex;
    static std::set<fs::path> cleared;
    const std::lock_guard lock(mutex);
    // insert reports true only the first time for a folder.
    if (cleared.insert(folder).second) ClearLeftovers(folder);
  }
  std::string pattern = (folder / (kCopyPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "нет временной папки в " + folder.string();
    return {};
  }
  return pattern;
}

}  // namespace sorvo::drives
