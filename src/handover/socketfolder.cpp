#include "handover/socketfolder.h"

#include "handover/sha256.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace sorvo::handover {

namespace {

constexpr std::size_t kMaxClassPart = 32;
constexpr std::size_t kHashHexDigits = 16;

// Longer socket paths do not fit a local socket address.
constexpr std::size_t kMaxSocketPath = 107;
// "sorvo-window-", the class part, '-', the hash and ".sock" at their longest.
constexpr std::size_t kSocketFileNameLength = 13 + kMaxClassPart + 1 + kHashHexDigits + 5;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool IsOwnDirectory(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

std::string RuntimeFolder(std::string& problem) {
  const std::string runtime = Environment("XDG_RUNTIME_DIR");
  if (runtime.empty() || runtime.front() != '/') return {};
  struct stat info {};
  if (::stat(runtime.c_str(), &info) != 0 || !IsOwnDirectory(info) ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    problem += "XDG_RUNTIME_DIR (" + runtime +
               ") is not a folder of this user that only this user may write; ";
    return {};
  }
  return runtime;
}

// A private folder of this user at path: made when missing (with create), never a link, owned by
// this user, kept at mode 0700.
std::string PrivateFolder(const std::string& path, bool create, std::string& problem) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT || !create) return {};
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      problem += path + ": " + std::strerror(errno) + "; ";
      return {};
    }
    if (::lstat(path.c_str(), &info) != 0) return {};
  }
  // Another user's folder, or a link planted in a shared temp directory, could let someone
  // else read or fake our messages.
  if (!IsOwnDirectory(info)) {
    problem += path + " belongs to another user or is no folder; ";
    return {};
  }
  if ((info.st_mode & 07777) != 0700) {
    if (!create || ::chmod(path.c_str(), 0700) != 0) {
      problem += path + " may be used by other users; ";
      return {};
    }
  }
  return path;
}

// The temp directory with links resolved, so that every start names the same folder.
std::string TempDirectory() {
  std::string temp = Environment("TMPDIR");
  if (temp.empty()) temp = "/tmp";
  char resolved[PATH_MAX];
  if (::realpath(temp.c_str(), resolved) != nullptr) return resolved;
  return temp;
}

std::string TempFolder(bool create, std::string& problem) {
  return PrivateFolder(
      TempDirectory() + "/sorvo-windows-" + std::to_string(static_cast<unsigned long>(::getuid())),
      create, problem);
}

std::string HomeDirectory() {
  std::string home = Environment("HOME");
  if (home.empty()) {
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr) {
      home = entry->pw_dir;
    }
  }
  return home.empty() ? std::string("/") : home;
}

// Makes the folder and the folders above it that are missing.
void MakePath(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0700);
  }
  ::mkdir(path.c_str(), 0700);
}

// In the user's own cache folder, where no other user can plant anything first.
std::string HomeFolder(bool create, std::string& problem) {
  std::string cache = Environment("XDG_CACHE_HOME");
  if (cache.empty() || cache.front() != '/') cache = HomeDirectory() + "/.cache";
  const std::string path = cache + "/sorvo";
  if (path.size() + 1 + kSocketFileNameLength > kMaxSocketPath) return {};
  if (create) MakePath(cache);
  return PrivateFolder(path, create, problem);
}

}  // namespace

std::string SocketFolder(bool create, std::string* whyNone) {
  std::string problem;
  // One after the other: the temp folder is neither made nor looked at when the runtime folder
  // serves.
  if (std::string runtime = RuntimeFolder(problem); !runtime.empty()) return runtime;
  if (std::string temp = TempFolder(create, problem); !temp.empty()) return temp;
  // Only when the shared temp folder is taken: a later start must look where the first one is.
  std::string home = HomeFolder(create, problem);
  if (home.empty() && whyNone != nullptr) {
    *whyNone = "no private folder for the sockets of the program's windows (" + problem +
               "set XDG_RUNTIME_DIR to a folder of your own)";
  }
  return home;
}

std::string SocketFileName(const std::string& className, const std::string& caption) {
  std::string name = "sorvo-window-";
  std::size_t kept = 0;
  for (const char c : className) {
    if (kept == kMaxClassPart) break;
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-';
    if (plain) {
      name += c;
      ++kept;
    }
  }
  std::string identity = className;
  identity += '\0';
  identity += caption;
  name += '-';
  name += Sha256Hex(identity).substr(0, kHashHexDigits);
  name += ".sock";
  return name;
}

std::string SocketPath(const std::string& className, const std::string& caption, bool create,
                       std::string* whyNone) {
  const std::string folder = SocketFolder(create, whyNone);
  if (folder.empty()) return {};
  return folder + '/' + SocketFileName(className, caption);
}

bool PeerIsSameUser(int socketDescriptor) {
  if (socketDescriptor < 0) return false;
#if defined(SO_PEERCRED)
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
    return false;
  }
  return credentials.uid == ::getuid();
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (::getpeereid(socketDescriptor, &uid, &gid) != 0) return false;
  return uid == ::getuid();
#endif
}

}  // namespace sorvo::handover
