/*
 * Delivers frames to a listening window over a Unix socket and guards window names with file
 * locks. SendFrames connects, writes and, if asked, counts the answers, starting over on a new
 * socket until the time is up. The sockets never block, so each wait goes through poll with a
 * deadline. Claims live in one table per process, which maps a socket path to the descriptor that
 * holds its lock.
 */
#include "handover/client.h"

#include "handover/frame.h"
#include "handover/socketfolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace sorvo::handover {

namespace {

using Clock = std::chrono::steady_clock;

// A listening window accepts at once; these only bound a window that hangs.
constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 1000;
constexpr auto kRetryPause = std::chrono::milliseconds(50);
constexpr auto kLockPollPause = std::chrono::milliseconds(10);

class Socket {
 public:
  // Creation can fail and leave -1, which ConnectTo checks before use. Close-on-exec keeps the
  // connection out of programs this process starts.
  Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Never negative, because poll takes a negative timeout as a wait without end.
int RemainingMs(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
  while (true) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, RemainingMs(deadline));
    // A hang-up or an error counts as ready, so that the send or recv that follows finds out what
    // happened.
    if (ready > 0) return (entry.revents & (events | POLLHUP | POLLERR)) != 0;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// Connects to a window's socket; refuses a listener that runs as another user, which must
// not learn what this user's program hands over.
bool ConnectTo(const Socket& socket, const std::string& path) {
  sockaddr_un address{};
  if (socket.fd() < 0 || !LocalAddress(path, address)) return false;
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS && errno != EAGAIN) return false;
    if (!WaitFor(socket.fd(), POLLOUT,
                 Clock::now() + std::chrono::milliseconds(kConnectTimeoutMs))) {
      return false;
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
      return false;
    }
  }
  // Checked once connected and before any frame is written.
  return PeerIsSameUser(socket.fd());
}

bool WriteAll(const Socket& socket, std::string_view bytes) {
  // One deadline for the whole text, so a receiver that reads in small sips cannot stretch the
  // wait.
  const auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
  while (!bytes.empty()) {
    // Without MSG_NOSIGNAL, writing to a window that has closed would raise SIGPIPE and by default
    // end this process.
    const ssize_t written = ::send(socket.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitFor(socket.fd(), POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Reads the receiver's answers, one line for each frame it took in, until count frames are
// answered; answered counts them. False when the receiver closed, said anything else, or the
// time is up.
bool AwaitAnswers(const Socket& socket, std::size_t count, Clock::time_point deadline,
                  std::size_t& answered) {
  std::string pending;
  while (answered < count) {
    // An answer can arrive in pieces, or several in one read, so whole lines are taken from
    // pending before more is received.
    if (const std::size_t newline = pending.find('\n'); newline != std::string::npos) {
      if (std::string_view(pending).substr(0, newline + 1) != kTakenAnswer) return false;
      pending.erase(0, newline + 1);
      ++answered;
      continue;
    }
    // No line end within the allowed length means this is no valid answer, and pending must not
    // grow further.
    if (pending.size() >= kMaxAnswerBytes) return false;
    char buffer[16];
    const ssize_t got = ::recv(socket.fd(), buffer, sizeof buffer, 0);
    if (got > 0) {
      pending.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitFor(socket.fd(), POLLIN, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Name locks this process holds, by the socket path they guard.
struct HeldNames {
  std::mutex mutex;
  std::map<std::string, int> descriptors;
};

// Created at first use and shared by the whole process; initialization is thread-safe, and later
// access needs its mutex.
HeldNames& Held() {
  static HeldNames held;
  return held;
}

}  // namespace

bool LocalAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // The size must stay below that of sun_path, to leave room for the terminating zero copied
  // below.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool IsListening(const std::string& path) {
  if (path.empty()) return false;
  // The probe connects and closes again without writing anything.
  const Socket probe;
  return ConnectTo(probe, path);
}

bool SendFrame(const std::string& path, const std::string& frame, int confirmMs) {
  return SendFrames(path, {frame}, confirmMs);
}

bool SendFrames(const std::string& path, const std::vector<std::string>& frames, int confirmMs) {
  if (path.empty() || frames.empty()) return false;
  // Checked before connecting, so a bad list sends nothing at all.
  for (const std::string& frame : frames) {
    if (frame.empty()) return false;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(confirmMs);
  // Kept across connections and compared with the full count: if one of three frames was answered
  // before the connection broke, the next round sends the second and third and waits until this
  // reaches 3.
  std::size_t answered = 0;
  do {
    const Socket socket;
    if (ConnectTo(socket, path)) {
      // Frames already answered on an earlier connection are not sent again.
      std::string bytes;
      for (std::size_t i = answered; i < frames.size(); ++i) bytes += frames[i];
      if (WriteAll(socket, bytes)) {
        // Without confirmation, a completed write counts as delivered, and there is exactly one
        // attempt.
        if (confirmMs <= 0) return true;
        if (AwaitAnswers(socket, frames.size(), deadline, answered)) return true;
      }
    }
    if (confirmMs <= 0) return false;
    std::this_thread::sleep_for(kRetryPause);
  } while (Clock::now() < deadline);
  return false;
}

NameClaim ClaimWindowName(const std::string& socketPath, int timeoutMs, std::string& why) {
  if (socketPath.empty()) return NameClaim::NoFolder;
  HeldNames& held = Held();
  const std::lock_guard lock(held.mutex);
  // Needed because flock conflicts even within a process when the file is opened twice: a second
  // claim would wait for our own lock and end as Busy. Claims are not counted, so one release
  // frees the name.
  if (held.descriptors.contains(socketPath)) return NameClaim::Claimed;
  const std::string lockFile = socketPath + ".lock";
  // The lock belongs to the open file, so a started program that inherited the descriptor would
  // keep the name claimed; O_CLOEXEC prevents that. O_NOFOLLOW makes the open fail if the lock
  // file is a symbolic link.
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    why = lockFile + ": " + std::strerror(errno);
    return NameClaim::NoFolder;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Tried without blocking so that the deadline can be kept; with a timeout of 0 there is a single
  // try.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= deadline) {
      const bool busy = errno == EWOULDBLOCK;
      // The busy case is shown to the user in a box: in Russian, as the rest of the program.
      why = busy ? "его окно ещё не открылось" : lockFile + ": " + std::strerror(errno);
      ::close(fd);
      return busy ? NameClaim::Busy : NameClaim::NoFolder;
    }
    std::this_thread::sleep_for(kLockPollPause);
  }
  held.descriptors.emplace(socketPath, fd);
  return NameClaim::Claimed;
}

void ReleaseWindowName(const std::string& socketPath) {
  const int fd = TakeWindowNameClaim(socketPath);
  // Closing the descriptor drops the lock. The lock file stays, since removing it could let two
  // processes lock different files under one name.
  if (fd >= 0) ::close(fd);
}

// Only the record is erased: the lock remains in force, and the caller now has to close the
// descriptor or hand it to AdoptWindowNameClaim.
int TakeWindowNameClaim(const std::string& socketPath) {
  HeldNames& held = Held();
  const std::lock_guard lock(held.mutex);
  const auto found = held.descriptors.find(socketPath);
  if (found == held.descriptors.end()) return -1;
  const int fd = found->second;
  held.descriptors.erase(found);
  return fd;
}

void AdoptWindowNameClaim(const std::string& socketPath, int descriptor) {
  if (socketPath.empty() || descriptor < 0) return;
  HeldNames& held = Held();
  const std::lock_guard lock(held.mutex);
  // If the name is already recorded, the existing claim stays and the descriptor passed in is
  // closed.
  if (!held.descriptors.emplace(socketPath, descriptor).second) ::close(descriptor);
}

}  // namespace sorvo::handover
