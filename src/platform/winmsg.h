#pragma once
// Registered window messages between top-level windows, within a process and across processes.
//
// A message name registered in a process gets a number from 0xC000 up; the number is local to
// the process, so a message that goes to another process travels by its registered name and
// arrives with the receiver's number for that name. A window that other processes can reach is
// a MessageWindow: it listens on a local socket of the current user, named after its class name
// and caption, and accepts only peers that run as the same user.
//
// Everything of a MessageWindow happens on the thread it lives on (the window thread):
// messages are always queued and handed to OnMessage from that thread's event loop.
#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "handover/client.h"
#include "handover/frame.h"

namespace sorvo::platform {

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

// The number of the message registered under name; the same name always gives the same number
// in one process. 0 when the name cannot be registered: empty, longer than 128 bytes, holding a
// blank or control character, or the 16384 numbers from 0xC000 to 0xFFFF are all taken.
UINT RegisterWindowMessage(const std::string& name);

// A top-level window: a MessageWindow of this process, or another process's window reached
// through its socket. Default-constructed it is the null handle.
struct WindowHandle {
  std::uint64_t localId = 0;  // not 0: a MessageWindow of this process
  std::string socketPath;     // not empty: the socket of another process's window

  explicit operator bool() const { return localId != 0 || !socketPath.empty(); }
  friend bool operator==(const WindowHandle&, const WindowHandle&) = default;
};

class MessageWindow : public QObject {
  Q_OBJECT

 public:
  // Starts listening at once. When another running process already has a window of this class
  // and caption, or no safe socket folder is found, the window still works within the process
  // but other processes cannot reach it (IsListening is false).
  MessageWindow(std::string className, std::string caption, QObject* parent = nullptr);
  ~MessageWindow() override;  // stops listening and removes the socket file

  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // A registered message, with the receiver's number for its name.
  std::function<void(UINT msg, WPARAM wParam, LPARAM lParam)> OnMessage;
  // Someone asked this window to come to the front, with the launch feedback id and activation
  // token of the start that asked, when it had them.
  std::function<void(const handover::FrontFrame&)> OnBringToFront;
  // Another process asked this window to open a disc image; the path is absolute UTF-8 text
  // without control characters (handover::IsTransportableImagePath), nothing more is known.
  std::function<void(const std::string& path)> OnOpenImage;

  WindowHandle Handle() const { return WindowHandle{localId_, {}}; }
  const std::string& ClassName() const { return className_; }
  const std::string& Caption() const { return caption_; }
  bool IsListening() const;
  // The socket file other processes connect to; empty when not listening.
  QString SocketPath() const;

  // How long a connection may stay open before it is dropped unread, and how long it may stay
  // before it has sent anything.
  static constexpr int kPeerTimeoutMs = 1000;
  static constexpr int kIdleTimeoutMs = 250;

  // Hands a message to OnMessage, the front request to OnBringToFront or an image to open to
  // OnOpenImage, from the event loop. At most one request of each kind (each message number,
  // the front request, the image) waits: a newer one replaces it and takes its turn after the
  // others that wait, so that a peer's flood, even of kinds in turn, costs the window no more
  // than one request of each kind, and the last one of each kind wins.
  void QueueMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void QueueBringToFront(const handover::FrontFrame& request = {});
  void QueueOpenImage(const std::string& path);

  // The most requests that wait at once, of as many kinds; beyond it a new kind's request is
  // dropped.
  static constexpr std::size_t kMaxWaitingRequests = 16;

 private:
  enum class Kind { Message, Front, Open };
  struct Waiting {
    Kind kind = Kind::Message;
    handover::FrontFrame launch{};
    std::string path{};
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool SameKind(const Waiting& other) const {
      return kind == other.kind && (kind != Kind::Message || msg == other.msg);
    }
  };
  void Queue(Waiting request);
  void HandOverOldest();
  void Listen();
  void AcceptConnections();

  const std::string className_;
  const std::string caption_;
  const std::uint64_t localId_;
  int listener_ = -1;  // the listening socket, -1 when other processes cannot reach it
  std::string socketPath_;
  std::list<QObject*> connections_;  // the open connections, oldest first
  std::deque<Waiting> waiting_;      // requests not yet handed over, oldest first
};

// The running window of that class and caption, in this process or another one of this user;
// the null handle when there is none.
WindowHandle FindWindow(const std::string& className, const std::string& caption);

// Posts a registered message to the window without waiting for it to be handled. False when
// msg is not a registered number, the window is null or gone, or it cannot be reached.
bool PostMessage(const WindowHandle& window, UINT msg, WPARAM wParam, LPARAM lParam);

// Posts like PostMessage; a window of another process must answer within timeoutMs that it took
// the message in (its handler then runs from its event loop). False when it did not: the message
// may be lost, and the caller should say so.
bool SendMessageTimeout(const WindowHandle& window, UINT msg, WPARAM wParam, LPARAM lParam,
                        int timeoutMs);

// Asks the window to come to the front (its OnBringToFront runs). False when it cannot be
// reached, or with a timeout when a window of another process did not answer in that time.
bool SetForegroundWindow(const WindowHandle& window, int timeoutMs = 0);

// Makes looking for a running window and becoming it one step across processes. A start that
// may become the window of this class and caption claims the name before FindWindow; while
// another process holds it (a start still building its window) the claim waits up to
// timeoutMs. The name stays claimed until this process's MessageWindow of that name listens, or
// the process ends. Otherwise why says what stood in the way.
using handover::NameClaim;
NameClaim ClaimWindowName(const std::string& className, const std::string& caption, int timeoutMs,
                          std::string& why);

}  // namespace sorvo::platform
