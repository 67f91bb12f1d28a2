#pragma once
// Where the local sockets of this user's message windows live, and who is on the other end.
// The running window and a later start compute the same places with this one code.
#include <string>

namespace sorvo::handover {

// The folder of this user's window sockets: $XDG_RUNTIME_DIR when it is set to an absolute path
// of a folder the user owns and no one else may write; otherwise the folder
// "sorvo-windows-<uid>" in the temp directory ($TMPDIR, else /tmp), which must be the user's own
// real folder (not a link) and is kept at mode 0700; when another user has taken that name, the
// folder "sorvo" in the user's cache folder, checked the same way. With create a missing folder
// is made and a wider mode narrowed. Empty when no safe folder is found, with the reason in
// whyNone.
std::string SocketFolder(bool create, std::string* whyNone = nullptr);

// The socket file name of a window: its class name (letters, digits, '_' and '-' only, cut to
// 32 characters) and a hash of class name and caption, so that any caption text fits.
std::string SocketFileName(const std::string& className, const std::string& caption);

// Folder and file name together; empty when there is no safe folder.
std::string SocketPath(const std::string& className, const std::string& caption, bool create,
                       std::string* whyNone = nullptr);

// True when the process at the other end of this connected local socket runs as this user.
bool PeerIsSameUser(int socketDescriptor);

}  // namespace sorvo::handover
