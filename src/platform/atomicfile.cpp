#include "platform/atomicfile.h"

#include "platform/fileerror.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace sorvo::platform {

namespace {

constexpr int kTemporaryNameAttempts = 100;
constexpr std::size_t kRandomChars = 6;

// The reason in the user's words, the system's text for the uncommon ones.
std::string SystemError(int error, FileAccess access = FileAccess::Write) {
  return FileErrorReason(error, access, QString::fromLocal8Bit(std::strerror(error))).toStdString();
}

// Closes a descriptor when the scope ends.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

bool IsAlphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A temporary file that an earlier write of this file left behind when the process was killed:
// ours (".<name>.tmp-XXXXXX"), or the "<name>.XXXXXX" of the save files earlier versions used.
// The older form is taken only when its random part mixes in a digit or a capital, which a
// user's own "<name>.backup" would not.
bool IsLeftoverOf(const std::string& entry, const std::string& base) {
  const std::string prefix = TemporaryNamePrefix(base);
  if (entry.size() == prefix.size() + kRandomChars && entry.starts_with(prefix)) return true;
  if (entry.size() != base.size() + 1 + kRandomChars || !entry.starts_with(base + '.')) {
    return false;
  }
  const std::string_view random = std::string_view(entry).substr(base.size() + 1);
  bool mixed = false;
  for (const char c : random) {
    if (!IsAlphanumeric(c)) return false;
    mixed = mixed || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
  }
  return mixed;
}

// Writes of one file never overlap (the settings store is locked, the other files have one
// writer), so a temporary file found now is no other write's work in progress.
void RemoveLeftovers(const std::string& folder, const std::string& base) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsLeftoverOf(entry->d_name, base)) leftovers.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : leftovers) {
    const std::string path = folder + '/' + name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
      ::unlink(path.c_str());
    }
  }
}

// Where a write of path lands: path itself, or the target of a link this user owns.
bool ResolveTarget(const std::string& path, std::string& target, std::string& error) {
  target = path;
  for (int depth = 0; depth < 8; ++depth) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
      if (errno == ENOENT) return true;
      error = SystemError(errno);
      return false;
    }
    if (!S_ISLNK(info.st_mode)) {
      if (!S_ISREG(info.st_mode)) {
        error = "это не обычный файл";
        return false;
      }
      return true;
    }
    if (info.st_uid != ::geteuid()) {
      error = "это ссылка, которая принадлежит другому пользователю; запись через неё запрещена";
      return false;
    }
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(target.c_str(), buffer, sizeof buffer - 1);
    if (length < 0) {
      error = SystemError(errno);
      return false;
    }
    const std::string link(buffer, static_cast<std::size_t>(length));
    target = link.starts_with('/') ? link : FolderOf(target) + '/' + link;
  }
  error = SystemError(ELOOP);
  return false;
}

// A new temporary file beside the target; -1 with errno set when none can be made. Created
// with mode 0666 so that the umask gives a new file its usual permissions.
int CreateTemporary(const std::string& target, std::string& name) {
  const std::string prefix = FolderOf(target) + '/' + TemporaryNamePrefix(BaseName(target));
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    name = prefix;
    for (std::size_t i = 0; i < kRandomChars; ++i) name += kChars[pick(random)];
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteInPlace(const std::string& target, std::string_view bytes, std::string& error) {
  const FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
    error = SystemError(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "это не обычный файл";
    return false;
  }
  // The new bytes first and the old tail cut after, so that the file is never seen empty.
  if (!WriteAll(fd.get(), bytes, 0) ||
      ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd.get()) != 0) {
    error = SystemError(errno);
    return false;
  }
  return true;
}

}  // namespace

std::string TemporaryNamePrefix(const std::string& path) {
  return '.' + BaseName(path) + ".tmp-";
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes,
                                           std::string& error) {
  error.clear();
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    if (errno != ENOENT && errno != ENOTDIR) error = SystemError(errno, FileAccess::Read);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    error = SystemError(errno, FileAccess::Read);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "это не обычный файл";
    return std::nullopt;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    error = "файл слишком велик (" + std::to_string(info.st_size) + " байт, допустимо не более " +
            std::to_string(maxBytes) + ")";
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = SystemError(errno, FileAccess::Read);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    // The file may grow while it is read.
    if (bytes.size() > maxBytes) {
      error = "файл слишком велик (допустимо не более " + std::to_string(maxBytes) + " байт)";
      return std::nullopt;
    }
  }
  return bytes;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                         AtomicWriteOptions options) {
  error.clear();
  std::string target;
  if (!ResolveTarget(path, target, error)) return false;
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;

  RemoveLeftovers(FolderOf(target), BaseName(target));
  std::string temporary;
  FileDescriptor fd(CreateTemporary(target, temporary));
  if (fd.get() < 0) {
    const int why = errno;
    if (options.inPlaceFallback && exists && (why == EACCES || why == EPERM || why == EROFS)) {
      return WriteInPlace(target, bytes, error);
    }
    error = SystemError(why);
    return false;
  }
  const auto fail = [&](int why) {
    ::unlink(temporary.c_str());
    error = SystemError(why);
    return false;
  };
  if (exists && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) return fail(errno);
  if (!WriteAll(fd.get(), bytes, 0) || ::fsync(fd.get()) != 0) return fail(errno);
  if (::close(fd.release()) != 0) return fail(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  return true;
}

}  // namespace sorvo::platform
