// The receiving side: a MessageWindow's socket, its connections and the queued delivery.
#include "diag/diagnostics.h"
#include "platform/winmsg.h"

#include "handover/client.h"
#include "handover/frame.h"
#include "handover/socketfolder.h"
#include "platform/winmsgregistry.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QTimer>

#include <iostream>
#include <iterator>

namespace sorvo::platform {

namespace {

// A sender writes one frame and closes; these bounds only stop a stray or hostile peer from
// holding the window's resources.
constexpr qint64 kMaxConnectionBytes = 4096;
// Beyond this many open connections the oldest is dropped for a new one, so that idle peers
// cannot keep a sender out.
constexpr std::size_t kMaxOpenConnections = 16;
constexpr int kProbeTimeoutMs = 500;

// A socket file that nobody listens on any more, left behind by a process that crashed.
bool IsStaleSocket(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  if (probe.waitForConnected(kProbeTimeoutMs)) {
    probe.abort();
    return false;
  }
  const QLocalSocket::LocalSocketError error = probe.error();
  return error == QLocalSocket::ConnectionRefusedError ||
         error == QLocalSocket::ServerNotFoundError;
}

// One accepted connection: reads frames as they come, hands them to the window, and ends when
// the peer closes, sends too much or stays longer than the window's peer timeout.
class PeerConnection : public QObject {
 public:
  PeerConnection(QLocalSocket* socket, MessageWindow& window)
      : QObject(&window), socket_(socket), window_(window) {}

  // Starts reading; onEnd runs when the connection closes.
  void Start(std::function<void()> onEnd) {
    onEnd_ = std::move(onEnd);
    socket_->setParent(this);
    connect(socket_, &QLocalSocket::readyRead, this, &PeerConnection::Read);
    connect(socket_, &QLocalSocket::disconnected, this, &PeerConnection::End);
    QTimer::singleShot(MessageWindow::kPeerTimeoutMs, this, &PeerConnection::End);
    QTimer::singleShot(MessageWindow::kIdleTimeoutMs, this, [this] {
      if (received_ == 0) End();
    });
    // Take what a quick sender has already written, so that frames of connections accepted
    // together are handed on in the order they were accepted.
    if (socket_->waitForReadyRead(0)) Read();
  }

  ~PeerConnection() override { socket_->disconnect(this); }

  // The peer closed, its time is up or room is needed for a newer one.
  void Close() {
    if (closed_) return;
    closed_ = true;
    socket_->abort();
    if (onEnd_) onEnd_();
    deleteLater();
  }

  PeerConnection(const PeerConnection&) = delete;
  PeerConnection& operator=(const PeerConnection&) = delete;

 private:
  void Read() {
    if (closed_) return;
    const QByteArray bytes = socket_->readAll();
    received_ += bytes.size();
    if (received_ > kMaxConnectionBytes) {
      Close();
      return;
    }
    reader_.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                 [this](const handover::Frame& frame) { Dispatch(frame); });
  }

  void Dispatch(const handover::Frame& frame) {
    if (std::holds_alternative<handover::FrontFrame>(frame)) {
      window_.QueueBringToFront();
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
  // closed, and the answer goes nowhere.
  void Answer() {
    socket_->write(handover::kTakenAnswer.data(), qint64(handover::kTakenAnswer.size()));
    socket_->flush();
  }

  // The peer closed or its time is up: take what it still sent, then close.
  void End() {
    Read();
    Close();
  }

  QLocalSocket* const socket_;
  MessageWindow& window_;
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
  // Closing the server removes its socket file.
  if (server_ != nullptr) server_->close();
}

bool MessageWindow::IsListening() const {
  return server_ != nullptr && server_->isListening();
}

QString MessageWindow::SocketPath() const {
  return IsListening() ? server_->fullServerName() : QString();
}

void MessageWindow::Listen() {
  std::string whyNone;
  const std::string socketPath = handover::SocketPath(className_, caption_, true, &whyNone);
  const QString path = QString::fromStdString(socketPath);
  if (path.isEmpty()) {
    diag::Report(diag::Severity::Warning, "later starts cannot reach this window: " + whyNone);
    return;
  }
  auto* server = new QLocalServer(this);
  bool listening = server->listen(path);
  if (!listening && server->serverError() == QAbstractSocket::AddressInUseError &&
      IsStaleSocket(path)) {
    QLocalServer::removeServer(path);
    listening = server->listen(path);
  }
  if (!listening) {
    // Another running window owns this name (or the folder failed us); this window stays
    // reachable within the process only, and must never remove the other one's socket.
    delete server;
    return;
  }
  server_ = server;
  connect(server_, &QLocalServer::newConnection, this, &MessageWindow::AcceptConnections);
  // Later starts that waited for this process to claim the name can find the window now.
  handover::ReleaseWindowName(socketPath);
}

void MessageWindow::AcceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!handover::PeerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    if (connections_.size() >= kMaxOpenConnections) {
      static_cast<PeerConnection*>(connections_.front())->Close();
    }
    auto* connection = new PeerConnection(socket, *this);
    connections_.push_back(connection);
    const auto place = std::prev(connections_.end());
    connection->Start([this, place] { connections_.erase(place); });
  }
}

void MessageWindow::QueueMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  QMetaObject::invokeMethod(
      this,
      [this, msg, wParam, lParam] {
        if (OnMessage) OnMessage(msg, wParam, lParam);
      },
      Qt::QueuedConnection);
}

void MessageWindow::QueueBringToFront() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (OnBringToFront) OnBringToFront();
      },
      Qt::QueuedConnection);
}

}  // namespace sorvo::platform
