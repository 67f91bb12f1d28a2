// The sending side: finding a window and posting to it.
#include "platform/winmsg.h"

#include "platform/winmsgframe.h"
#include "platform/winmsgregistry.h"
#include "platform/winmsgsocket.h"

#include <QLocalSocket>

namespace sorvo::platform {

namespace {

// A listening window accepts at once; these only bound a window that hangs.
constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 1000;

// Connects to a window's socket; refuses a listener that runs as another user, which must
// not learn what this user's program hands over.
bool ConnectTo(QLocalSocket& socket, const std::string& path) {
  socket.connectToServer(QString::fromStdString(path));
  return socket.waitForConnected(kConnectTimeoutMs) &&
         winmsg::PeerIsSameUser(socket.socketDescriptor());
}

// Writes one frame and closes without waiting for the receiver to read it.
bool SendFrame(const std::string& path, const std::string& frame) {
  if (path.empty() || frame.empty()) return false;
  QLocalSocket socket;
  if (!ConnectTo(socket, path)) return false;
  const auto size = static_cast<qint64>(frame.size());
  if (socket.write(frame.data(), size) != size) return false;
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(kWriteTimeoutMs)) return false;
  }
  socket.disconnectFromServer();
  return true;
}

}  // namespace

WindowHandle FindWindow(const std::string& className, const std::string& caption) {
  if (const std::uint64_t id = winmsg::FindLocalWindow(className, caption); id != 0) {
    return WindowHandle{id, {}};
  }
  std::string path = winmsg::SocketPath(className, caption, false);
  if (path.empty()) return {};
  // A socket file alone may be the leftover of a crashed process: only a listener counts.
  QLocalSocket probe;
  if (!ConnectTo(probe, path)) return {};
  probe.abort();
  return WindowHandle{0, std::move(path)};
}

bool PostMessage(const WindowHandle& window, UINT msg, WPARAM wParam, LPARAM lParam) {
  const std::optional<std::string> name = winmsg::RegisteredMessageName(msg);
  if (!name) return false;
  if (window.localId != 0) {
    return winmsg::WithWindow(
        window.localId, [&](MessageWindow& target) { target.QueueMessage(msg, wParam, lParam); });
  }
  return SendFrame(window.socketPath,
                   winmsg::EncodeFrame(winmsg::PostFrame{*name, wParam, lParam}));
}

bool SetForegroundWindow(const WindowHandle& window) {
  if (window.localId != 0) {
    return winmsg::WithWindow(window.localId,
                              [](MessageWindow& target) { target.QueueBringToFront(); });
  }
  return SendFrame(window.socketPath, winmsg::EncodeFrame(winmsg::FrontFrame{}));
}

}  // namespace sorvo::platform
