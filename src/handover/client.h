#pragma once
// The sending side of window messages between processes: finding a listening window, sending it
// frames, and claiming a window's name while a start decides whether it becomes that window.
// Plain sockets and files only, so that a later start can hand over its command line without
// an application object, a display or Qt.
#include <sys/un.h>

#include <string>
#include <vector>

namespace sorvo::handover {

// The local socket address of path; false when the path is empty or too long for one.
bool LocalAddress(const std::string& path, sockaddr_un& address);

// True when a window listens on the socket at path and runs as this user. A socket file alone
// may be the leftover of a crashed process: only a listener counts.
bool IsListening(const std::string& path);

// Writes one frame (EncodeFrame's bytes) to the window listening at path. With confirmMs above
// 0 the receiver's answer is awaited, and the frame is sent again (on a new connection) until it
// is answered or the time is up: a window that has too many connections open drops its oldest,
// which may be this one. False when it was not delivered (or not confirmed in time).
bool SendFrame(const std::string& path, const std::string& frame, int confirmMs);

// Sends the frames in this order on one connection, and with confirmMs awaits the receiver's
// answer to each: one round trip, so that the receiver takes all of them in before it acts on
// the first. A frame already answered is not sent again on a new connection.
bool SendFrames(const std::string& path, const std::vector<std::string>& frames, int confirmMs);

// Makes looking for a running window and becoming it one step across processes. A start that
// may become the window at socketPath claims the name before looking; while another process
// holds it (a start still building its window) the claim waits up to timeoutMs. The name stays
// claimed until ReleaseWindowName, or the process ends. Otherwise why says what stood in the way.
enum class NameClaim {
  Claimed,   // this process may become the window
  Busy,      // another process held the name all the time
  NoFolder,  // no safe folder: windows of this name cannot be reached from other processes
};
NameClaim ClaimWindowName(const std::string& socketPath, int timeoutMs, std::string& why);

// Lets go of a name this process claimed, once its window listens.
void ReleaseWindowName(const std::string& socketPath);

// Hands a held claim on within the process (to code that keeps its own record of claims): the
// claim's descriptor, now no longer recorded here; -1 when the name is not held.
int TakeWindowNameClaim(const std::string& socketPath);
// Records a claim handed on by TakeWindowNameClaim as held.
void AdoptWindowNameClaim(const std::string& socketPath, int descriptor);

}  // namespace sorvo::handover
