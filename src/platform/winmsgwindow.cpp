// The receiving side: a MessageWindow's socket, its connections and the queued delivery.
#include "diag/diagnostics.h"
#include "platform/winmsg.h"

#include "handover/client.h"
#include "handover/frame.h"
#include "handover/socketfolder.h"
#include "platform/winmsgregistry.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace sorvo::platform {

namespace {

// A sender writes one frame and closes; these bounds only stop a stray or hostile peer from
// holding the window's resources.
constexpr qint64 kMaxConnectionBytes = 4 * static_cast<qint64>(handover::kMaxFrameBytes);
// Beyond this many open connections the oldest is dropped for a new one, so that idle peers
// cannot keep a sender out.
constexpr std::size_t kMaxOpenConnections = 16;
constexpr int kListenBacklog = 64;

// A socket file that nobody listens on any more, left behind by a process that crashed.
bool IsStaleSocket(const std::string& path) {
  sockaddr_un address{};
  if (!handover::LocalAddress(path, address)) return false;
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (probe < 0) return false;
  const bool refused =
      ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
      (errno == ECONNREFUSED || errno == ENOENT);
  ::close(probe);
  return refused;
}

// A listening socket at path; -1 with errno set when it cannot be made.
int ListenAt(const std::string& path) {
  sockaddr_un address{};
  if (!handover::LocalAddress(path, address)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, kListenBacklog) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// One accepted connection: reads frames as they come, hands them to the window, and ends when
// the peer closes, sends too much or stays longer than the window's peer timeout.
class PeerConnection : public QObject {
 public:
  PeerConnection(int fd, MessageWindow& window)
      : QObject(&window), fd_(fd), window_(window), notifier_(fd, QSocketNotifier::Read, this) {}

  ~PeerConnection() override {
    if (fd_ >= 0) ::close(fd_);
  }

  // Starts reading; onEnd runs when the connection closes.
  void Start(std::function<void()> onEnd) {
    onEnd_ = std::move(onEnd);
    connect(&notifier_, &QSocketNotifier::activated, this, &PeerConnection::Read);
    QTimer::singleShot(MessageWindow::kPeerTimeoutMs, this, &PeerConnection::End);
    QTimer::singleShot(MessageWindow::kIdleTimeoutMs, this, [this] {
      if (received_ == 0) End();
    });
    // Take what a quick sender has already written, so that frames of connections accepted
    // together are handed on in the order they were accepted.
    Read();
  }

  // The peer closed, its time is up or room is needed for a newer one.
  void Close() {
    if (closed_) return;
    closed_ = true;
    notifier_.setEnabled(false);
    ::close(fd_);
    fd_ = -1;
    if (onEnd_) onEnd_();
    deleteLater();
  }

  PeerConnection(const PeerConnection&) = delete;
  PeerConnection& operator=(const PeerConnection&) = delete;

 private:
  void Read() {
    char buffer[1024];
    while (!closed_) {
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (got <= 0) {
        Close();  // the peer closed (or the connection failed)
        return;
      }
      received_ += got;
      if (received_ > kMaxConnectionBytes) {
        Close();
        return;
      }
      reader_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)),
                   [this](const handover::Frame& frame) { Dispatch(frame); });
    }
  }

  void Dispatch(const handover::Frame& frame) {
    if (const auto* front = std::get_if<handover::FrontFrame>(&frame)) {
      window_.QueueBringToFront(*front);
      Answer();
      return;
    }
    if (const auto* open = std::get_if<handover::OpenFrame>(&frame)) {
      window_.QueueOpenImage(open->path);
      Answer();
      return;
    }
    const auto& post = std::get<handover::PostFrame>(frame);
    // A name this process never registered is not a message it knows how to handle.
    if (const std::optional<UINT> msg = winmsg::FindRegisteredMessage(post.name)) {
      window_.QueueMessage(*msg, post.wParam, post.lParam);
      Answer();
    }
  }

  // Tells a sender that waits that its frame was taken in; a sender that did not wait has
  // closed, and the answer goes nowhere. The answer is far smaller than a socket's buffer, which
  // only a peer that never reads could fill; such a peer loses its answers.
  void Answer() {
    if (closed_) return;
    ::send(fd_, handover::kTakenAnswer.data(), handover::kTakenAnswer.size(),
           MSG_NOSIGNAL | MSG_DONTWAIT);
  }

  // The time is up: take what the peer still sent, then close.
  void End() {
    Read();
    Close();
  }

  int fd_;
  MessageWindow& window_;
  QSocketNotifier notifier_;
  std::function<void()> onEnd_;
  handover::FrameReader reader_;
  qint64 received_ = 0;
  bool closed_ = false;
};

}  // namespace

MessageWindow::MessageWindow(std::string className, std::string caption, QObject* parent)
    : QObject(parent),
      className_(std::move(className)),
      caption_(std::move(caption)),
      localId_(winmsg::AddWindow(this)) {
  Listen();
}

MessageWindow::~MessageWindow() {
  winmsg::RemoveWindow(localId_);
  // The socket file goes with the listener, so that later starts do not find a dead window.
  if (listener_ >= 0) {
    ::close(listener_);
    ::unlink(socketPath_.c_str());
  }
}

bool MessageWindow::IsListening() const {
  return listener_ >= 0;
}

QString MessageWindow::SocketPath() const {
  return IsListening() ? QString::fromStdString(socketPath_) : QString();
}

void MessageWindow::Listen() {
  std::string whyNone;
  const std::string path = handover::SocketPath(className_, caption_, true, &whyNone);
  if (path.empty()) {
    diag::Report(diag::Severity::Warning, diag::Layer::Platform,
                 "later starts cannot reach this window: " + whyNone);
    return;
  }
  int fd = ListenAt(path);
  if (fd < 0 && errno == EADDRINUSE && IsStaleSocket(path)) {
    ::unlink(path.c_str());
    fd = ListenAt(path);
  }
  // Otherwise another running window owns this name (or the folder failed us); this window stays
  // reachable within the process only, and must never remove the other one's socket.
  if (fd < 0) return;
  listener_ = fd;
  socketPath_ = path;
  auto* notifier = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &MessageWindow::AcceptConnections);
  // Later starts that waited for this process to claim the name can find the window now.
  handover::ReleaseWindowName(path);
}

void MessageWindow::AcceptConnections() {
  while (true) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // none left (or out of descriptors: the next connection tries again)
    }
    if (!handover::PeerIsSameUser(fd)) {
      ::close(fd);
      continue;
    }
    if (connections_.size() >= kMaxOpenConnections) {
      static_cast<PeerConnection*>(connections_.front())->Close();
    }
    auto* connection = new PeerConnection(fd, *this);
    connections_.push_back(connection);
    const auto place = std::prev(connections_.end());
    connection->Start([this, place] { connections_.erase(place); });
  }
}

void MessageWindow::QueueMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  Queue({.kind = Kind::Message, .msg = msg, .wParam = wParam, .lParam = lParam});
}

void MessageWindow::QueueBringToFront(const handover::FrontFrame& request) {
  Queue({.kind = Kind::Front, .launch = request});
}

void MessageWindow::QueueOpenImage(const std::string& path) {
  Queue({.kind = Kind::Open, .path = path});
}

void MessageWindow::Queue(Waiting request) {
  const auto same = std::ranges::find_if(
      waiting_, [&request](const Waiting& waiting) { return waiting.SameKind(request); });
  if (same != waiting_.end()) {
    // The call queued for the one it replaces hands over whichever request is oldest then.
    waiting_.erase(same);
    waiting_.push_back(std::move(request));
    return;
  }
  if (waiting_.size() >= kMaxWaitingRequests) return;
  waiting_.push_back(std::move(request));
  // One queued call per waiting request, so that other events of the loop keep their order
  // with the requests.
  QMetaObject::invokeMethod(this, &MessageWindow::HandOverOldest, Qt::QueuedConnection);
}

void MessageWindow::HandOverOldest() {
  if (waiting_.empty()) return;
  const Waiting request = waiting_.front();
  waiting_.pop_front();
  switch (request.kind) {
    case Kind::Front:
      if (OnBringToFront) OnBringToFront(request.launch);
      break;
    case Kind::Open:
      if (OnOpenImage) OnOpenImage(request.path);
      break;
    case Kind::Message:
      if (OnMessage) OnMessage(request.msg, request.wParam, request.lParam);
      break;
  }
}

}  // namespace sorvo::platform
