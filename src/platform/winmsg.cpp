// The sending side: finding a window and posting to it, in this process or through the
// hand-over sockets of another one.
#include "platform/winmsg.h"

#include "handover/client.h"
#include "handover/frame.h"
#include "handover/socketfolder.h"
#include "platform/winmsgregistry.h"

namespace sorvo::platform {

NameClaim ClaimWindowName(const std::string& className, const std::string& caption, int timeoutMs,
                          std::string& why) {
  // Claim and FindWindow derive the path from the same class name and caption, so the name claimed
  // here is the one a later lookup tries.
  const std::string path = handover::SocketPath(className, caption, true, &why);
  if (path.empty()) return NameClaim::NoFolder;
  return handover::ClaimWindowName(path, timeoutMs, why);
}

WindowHandle FindWindow(const std::string& className, const std::string& caption) {
  // A window of this process wins over a socket; id 0 means none was found here.
  if (const std::uint64_t id = winmsg::FindLocalWindow(className, caption); id != 0) {
    return WindowHandle{id, {}};
  }
  std::string path = handover::SocketPath(className, caption, false);
  // The path follows from the names alone, so it proves no window; only a listener does. The
  // window may still go before the caller posts.
  if (!handover::IsListening(path)) return {};
  return WindowHandle{0, std::move(path)};
}

bool PostMessage(const WindowHandle& window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendMessageTimeout(window, msg, wParam, lParam, 0);
}

bool SendMessageTimeout(const WindowHandle& window, UINT msg, WPARAM wParam, LPARAM lParam,
                        int timeoutMs) {
  // Checked before the branch, so an unregistered number fails for local windows too.
  const std::optional<std::string> name = winmsg::RegisteredMessageName(msg);
  if (!name) return false;
  if (window.localId != 0) {
    // True means queued, not handled; timeoutMs plays no part here.
    return winmsg::WithWindow(
        window.localId, [&](MessageWindow& target) { target.QueueMessage(msg, wParam, lParam); });
  }
  // The name travels because numbers differ: 0xC001 here may be 0xC005 there. A null handle also
  // gets here, with an empty path.
  return handover::SendFrame(window.socketPath,
                             handover::EncodeFrame(handover::PostFrame{*name, wParam, lParam}),
                             timeoutMs);
}

bool SetForegroundWindow(const WindowHandle& window, int timeoutMs) {
  if (window.localId != 0) {
    return winmsg::WithWindow(window.localId,
                              [](MessageWindow& target) { target.QueueBringToFront(); });
  }
  return handover::SendFrame(window.socketPath, handover::EncodeFrame(handover::FrontFrame{}),
                             timeoutMs);
}

}  // namespace sorvo::platform
