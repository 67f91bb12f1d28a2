#include "platform/winmsgsocket.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace sorvo::platform::winmsg {

namespace {

constexpr std::size_t kMaxClassPart = 32;
constexpr std::size_t kHashHexDigits = 16;

bool IsOwnDirectory(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

std::string RuntimeFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !runtime.startsWith('/')) return {};
  struct stat info {};
  if (::stat(runtime.constData(), &info) != 0 || !IsOwnDirectory(info)) return {};
  return runtime.toStdString();
}

std::string TempFolder(bool create) {
  const std::string path = QDir::tempPath().toStdString() + "/sorvo-windows-" +
                           std::to_string(static_cast<unsigned long>(::getuid()));
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT || !create) return {};
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (::lstat(path.c_str(), &info) != 0) return {};
  }
  // Another user's folder, or a link planted in a shared temp directory, could let someone
  // else read or fake our messages.
  if (!IsOwnDirectory(info)) return {};
  if ((info.st_mode & 07777) != 0700) {
    if (!create || ::chmod(path.c_str(), 0700) != 0) return {};
  }
  return path;
}

}  // namespace

std::string SocketFolder(bool create) {
  std::string runtime = RuntimeFolder();
  return runtime.empty() ? TempFolder(create) : runtime;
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

std::string SocketPath(const std::string& className, const std::string& caption, bool create) {
  const std::string folder = SocketFolder(create);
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
