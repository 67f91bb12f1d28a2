#include "platform/winmsgsocket.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sorvo::platform::winmsg {

namespace {

constexpr std::size_t kMaxClassPart = 32;
constexpr std::size_t kHashHexDigits = 16;

// Longer socket paths do not fit a local socket address.
constexpr std::size_t kMaxSocketPath = 107;
// "sorvo-window-", the class part, '-', the hash and ".sock" at their longest.
constexpr std::size_t kSocketFileNameLength = 13 + kMaxClassPart + 1 + kHashHexDigits + 5;

bool IsOwnDirectory(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

std::string RuntimeFolder(std::string& problem) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !runtime.startsWith('/')) return {};
  struct stat info {};
  if (::stat(runtime.constData(), &info) != 0 || !IsOwnDirectory(info) ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    problem += "XDG_RUNTIME_DIR (" + runtime.toStdString() +
               ") is not a folder of this user that only this user may write; ";
    return {};
  }
  return runtime.toStdString();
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

std::string TempFolder(bool create, std::string& problem) {
  return PrivateFolder(QDir::tempPath().toStdString() + "/sorvo-windows-" +
                           std::to_string(static_cast<unsigned long>(::getuid())),
                       create, problem);
}

// In the user's own cache folder, where no other user can plant anything first.
std::string HomeFolder(bool create, std::string& problem) {
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (cache.isEmpty() || QDir::isRelativePath(cache)) cache = QDir::homePath() + "/.cache";
  const std::string path = cache.toStdString() + "/sorvo";
  if (path.size() + 1 + kSocketFileNameLength > kMaxSocketPath) return {};
  if (create) QDir().mkpath(cache);
  return PrivateFolder(path, create, problem);
}

}  // namespace

std::string SocketFolder(bool create, std::string* whyNone) {
  std::string problem;
  for (const auto& folder : {RuntimeFolder(problem), TempFolder(create, problem)}) {
    if (!folder.empty()) return folder;
  }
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
  QByteArray identity = QByteArray::fromStdString(className);
  identity.append('\0');
  identity.append(QByteArray::fromStdString(caption));
  const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex();
  name += '-';
  name += hash.left(kHashHexDigits).toStdString();
  name += ".sock";
  return name;
}

std::string SocketPath(const std::string& className, const std::string& caption, bool create,
                       std::string* whyNone) {
  const std::string folder = SocketFolder(create, whyNone);
  if (folder.empty()) return {};
  return folder + '/' + SocketFileName(className, caption);
}

bool PeerIsSameUser(qintptr socketDescriptor) {
  if (socketDescriptor < 0) return false;
  const int fd = static_cast<int>(socketDescriptor);
#if defined(SO_PEERCRED)
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return credentials.uid == ::getuid();
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (::getpeereid(fd, &uid, &gid) != 0) return false;
  return uid == ::getuid();
#endif
}

}  // namespace sorvo::platform::winmsg
